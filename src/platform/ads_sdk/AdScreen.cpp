/*
 * Draws ads over the game and tracks their life from showing to closing. Banners sit in a list and
 * are drawn while no full-screen ad is up; the full-screen ad lives in full_, whose presence is
 * the whole "is one showing" state. Each frame update() answers keys and advances a video's time,
 * while the GUI layer registered in awake() draws and handles the buttons. Both ways of ending an
 * ad meet in finish(), which empties full_, parks the ad in closed_ and then reports the result.
 */
#include "platform/ads_sdk/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/ui/Gui.h"
#include "platform/web/Browser.h"

namespace taxi {

namespace {
const Color kStrip = rgb(0x101826, 0.94f);
const Color kBadge = rgb(0xf5b400);
const Color kAction = rgb(0x2fae5c);
const Color kText = rgb(0xf4f6f8);
const Color kMuted = rgb(0xa9b6c8);
const Color kShade = rgb(0x000000, 0.82f);
const Color kClose = rgb(0x3a4656);
}  // namespace

int AdScreen::addBanner(FetchedAd ad, bool top, std::function<void()> clicked) {
    // Counting up before use makes the first id 1, and an id is not reused after its banner is
    // removed.
    banners_.push_back({++lastId_, std::move(ad), top, true, std::move(clicked)});
    return lastId_;
}

void AdScreen::setBannerVisible(int id, bool visible) {
    for (Banner& b : banners_)
        if (b.id == id) b.visible = visible;
}

void AdScreen::removeBanner(int id) {
    std::erase_if(banners_, [id](const Banner& b) { return b.id == id; });
}

int AdScreen::visibleBanners() const {
    return static_cast<int>(std::count_if(banners_.begin(), banners_.end(), [](const Banner& b) { return b.visible; }));
}

bool AdScreen::showFullScreen(FetchedAd ad, bool rewarded, std::function<void()> clicked, Finished finished) {
    // On refusal neither callback is called; the false result is all the caller gets.
    if (full_) return false;
    full_ = Full{std::move(ad), rewarded, std::move(clicked), std::move(finished)};
    full_->shownFrame = time().frameCount();
    return true;
}

void AdScreen::finish(bool completed) {
    if (!full_) return;
    // The ad is moved aside rather than destroyed, because the GUI pass may already have queued
    // its picture; update() lets it go.
    closed_ = std::move(full_);
    full_.reset();
    // The callback runs last, with full_ already empty, so it may itself call showFullScreen and
    // succeed. Taking it out of closed_ first also keeps it alive should that slot be overwritten
    // during the call.
    Finished done = std::move(closed_->finished);
    if (done) done(completed);
}

void AdScreen::closeFullScreen() {
    if (!full_) return;
    // An interstitial is complete once seen; a video only at its end.
    finish(!full_->rewarded || full_->elapsed >= full_->ad.ad.seconds);
}

void AdScreen::clickFullScreen() {
    if (!full_) return;
    // A tap opens the link and reports the click but does not end the ad: a video keeps counting
    // and an interstitial stays until closed.
    openLink(full_->ad.ad.link);
    if (full_->clicked) full_->clicked();
}

void AdScreen::openLink(const std::string& link) {
    // Without a Browser service the link is dropped silently; the click callbacks still run.
    if (Browser* browser = runtime().service<Browser>()) (void)browser->openUrl(link);
}

void AdScreen::answerKeys() {
    const Input* in = runtime().service<Input>();
    // The press that led to the ad may still read as down in the frame it appeared, so keys count
    // from the next frame on.
    if (!in || !full_ || time().frameCount() == full_->shownFrame) return;
    const bool enter = in->keyDown(Key::Enter) || in->padButtonDown(PadButton::A);
    if (in->backKeyDown() || (enter && !full_->rewarded)) closeFullScreen();
}

void AdScreen::update() {
    // Frees the ad that ended in the previous frame. This has to come before anything below can
    // end another one and fill closed_ again.
    closed_.reset();
    answerKeys();
    // Tested after the keys, since they may just have closed the ad.
    if (!full_ || !full_->rewarded) return;
    // Ads play on while the game is paused.
    full_->elapsed += time().unscaledDeltaTime();
    // A video ends by itself here. A 15 second one closed by hand at 9 seconds goes through
    // closeFullScreen instead and reports false.
    if (full_->elapsed >= full_->ad.ad.seconds) finish(true);
}

void AdScreen::awake() {
    Gui* gui = runtime().service<Gui>();
    if (!gui) return;
    // The layer's callbacks hold a Ref and test it on each call, so a call that comes after this
    // component is gone does nothing.
    Ref<AdScreen> self(this);
    layer_ = gui->addTopLayer(
        [self](Gui& g) {
            if (AdScreen* s = self.get(); s && s->isActiveAndEnabled()) s->draw(g);
        },
        [self] {
            // True while a full-screen ad is up; banners alone leave it false.
            const AdScreen* s = self.get();
            return s && s->isActiveAndEnabled() && s->showingFullScreen();
        });
}

void AdScreen::onDestroy() {
    // A layer_ of 0 means that awake() found no Gui, so there is nothing to remove.
    if (Gui* gui = runtime().service<Gui>(); gui && layer_) gui->removeTopLayer(layer_);
}

void AdScreen::draw(Gui& gui) {
    if (full_) {
        if (full_->rewarded)
            drawVideo(gui);
        else
            drawInterstitial(gui);
        return;  // a full-screen ad covers the banners
    }
    for (Banner& b : banners_)
        if (b.visible) drawBanner(gui, b);
}

void AdScreen::drawBanner(Gui& gui, Banner& b) {
    const auto [w, h, s] = adFrame(gui);
    // All sizes are multiplied by s. At s = 1 on a screen 1280 wide the strip is 760 by 78 and
    // starts at x = 260; a screen narrower than 760 gets a strip of its full width.
    const float stripH = 78 * s, stripW = std::min(w, 760 * s);
    const Rect strip{(w - stripW) / 2, b.top ? 0 : h - stripH, stripW, stripH};
    paint_.rect(gui, strip, kStrip);
    const Rect icon{strip.x + 8 * s, strip.y + 7 * s, stripH - 14 * s, stripH - 14 * s};
    gui.drawTexture(icon, b.ad.picture.get(), ScaleMode::ScaleToFit);
    paint_.rect(gui, {icon.xMax() + 10 * s, strip.y + 8 * s, 30 * s, 18 * s}, kBadge);
    paint_.text(gui, {icon.xMax() + 10 * s, strip.y + 8 * s, 30 * s, 18 * s}, "Ad", 13 * s, rgb(0x101826), true);
    // The widths subtracted here keep the text clear of the button: at full width and s = 1 the
    // title runs from 118 to 594 within the strip, and the button starts at 610.
    paint_.text(gui, {icon.xMax() + 46 * s, strip.y + 4 * s, stripW - icon.width - 220 * s, 36 * s}, b.ad.ad.title,
                24 * s, kText, true);
    paint_.text(gui, {icon.xMax() + 10 * s, strip.y + 40 * s, stripW - icon.width - 190 * s, 28 * s},
                "Another game from the makers of Taxi", 16 * s, kMuted);
    const Rect action{strip.xMax() - 150 * s, strip.y + 16 * s, 136 * s, stripH - 32 * s};
    if (paint_.button(gui, action, "PLAY FREE", kAction, 20 * s)) {
        openLink(b.ad.ad.link);
        if (b.clicked) b.clicked();
    }
}

void AdScreen::drawInterstitial(Gui& gui) {
    const auto [w, h, s] = adFrame(gui);
    paint_.rect(gui, {0, 0, w, h}, kShade);
    const Rect card{w / 2 - 330 * s, h / 2 - 300 * s, 660 * s, 600 * s};
    paint_.rect(gui, card, kStrip);
    paint_.rect(gui, {card.x, card.y, card.width, 8 * s}, kBadge);
    paint_.text(gui, {card.x, card.y + 24 * s, card.width, 60 * s}, full_->ad.ad.title, 44 * s, kText, true);
    const float side = 300 * s;
    gui.drawTexture({w / 2 - side / 2, card.y + 100 * s, side, side}, full_->ad.picture.get(), ScaleMode::ScaleToFit);
    paint_.text(gui, {card.x + 30 * s, card.y + 410 * s, card.width - 60 * s, 40 * s},
                "Another game from the makers of Taxi. Free to play.", 22 * s, kMuted);
    const bool play =
        paint_.button(gui, {w / 2 - 150 * s, card.yMax() - 110 * s, 300 * s, 76 * s}, "PLAY NOW", kAction, 30 * s);
    const bool close = paint_.button(gui, {card.xMax() - 70 * s, card.y + 18 * s, 52 * s, 52 * s}, "X", kClose, 28 * s);
    // Both results are gathered before either is acted on, and closing comes last because
    // clickFullScreen needs the ad still in full_.
    if (play) clickFullScreen();
    if (close) closeFullScreen();
}

void AdScreen::drawVideo(Gui& gui) {
    const auto [w, h, s] = adFrame(gui);
    // Refers into full_, so it is valid until the ad is closed at the end of this function.
    const Full& f = *full_;
    const float t = f.elapsed, length = f.ad.ad.seconds;
    // The "video": a road scrolling under the game's picture, which drives
    // across and bounces; the sky shifts colour as the clip goes on.
    const float phase = std::clamp(t / length, 0.0f, 1.0f);
    paint_.rect(gui, {0, 0, w, h}, rgb(0x0b1220));
    paint_.rect(gui, {0, 0, w, h * 0.62f}, Color{0.15f + 0.25f * phase, 0.35f, 0.65f - 0.3f * phase, 1});
    paint_.rect(gui, {0, h * 0.62f, w, h * 0.38f}, rgb(0x2b2f36));
    // The dashes repeat every two dash lengths, so the shift wraps there without a visible jump.
    // At s = 1 and t = 1 it is 420 mod 240 = 180, and dashes start at -180, 60, 300 and so on.
    const float dash = 120 * s, offset = std::fmod(t * 420 * s, dash * 2);
    for (float x = -offset; x < w; x += dash * 2) paint_.rect(gui, {x, h * 0.78f, dash, 10 * s}, rgb(0xf2d14b));
    const float side = 220 * s;
    // One crossing takes 4 seconds, from just outside the left edge (-side) to just outside the
    // right one (w).
    const float x = std::fmod(t * 0.25f, 1.0f) * (w + side) - side;
    const float bounce = std::abs(std::sin(t * 5.0f)) * 24 * s;
    gui.drawTexture({x, h * 0.62f - side * 0.85f - bounce, side, side}, f.ad.picture.get(), ScaleMode::ScaleToFit);
    paint_.text(gui, {0, 40 * s, w, 70 * s}, f.ad.ad.title, 52 * s, kText, true);
    paint_.text(gui, {0, 110 * s, w, 40 * s}, "Watch to the end for your reward", 24 * s, kText);
    const Rect bar{60 * s, h - 70 * s, w - 120 * s, 16 * s};
    paint_.bar(gui, bar, phase, rgb(0x3a4656), kBadge);
    // Rounded up, so the count reaches 0 no earlier than the end: 6.3 seconds into a 15 second
    // video, 8.7 remain and "9 s" is shown.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, length - t)));
    paint_.text(gui, {bar.x, bar.y - 44 * s, 320 * s, 36 * s}, "Reward in " + std::to_string(left) + " s", 24 * s,
                kText, true);
    const bool install =
        paint_.button(gui, {bar.xMax() - 260 * s, bar.y - 84 * s, 260 * s, 60 * s}, "INSTALL", kAction, 26 * s);
    const bool close = paint_.button(gui, {w - 90 * s, 24 * s, 60 * s, 60 * s}, "X", kClose, 30 * s);
    // Acted on last: closing ends the ad this function draws.
    if (install) clickFullScreen();
    if (close) closeFullScreen();
}

}  // namespace taxi
