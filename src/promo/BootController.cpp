/*
 * Starts the game up and runs the exit prompt. awake() keeps the object and moves on to the splash
 * scene; start() prepares skin, links and sign-in while the Hide() routine waits to remove the
 * host's splash view. From then on the static flag is_show_prompt drives everything: update()
 * steps the alternating picture and reads the quit keys, and onGUI() draws the prompt and acts on
 * its buttons. All elements are placed by one order number, which indexes the position tables and
 * pictureSizes alike.
 */
#include "promo/BootController.h"

#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "common/Log.h"
#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/GuiStyle.h"
#include "platform/web/Browser.h"
#include "platform/web/ServicesUrl.h"

namespace taxi {

namespace {

// Left and top of the prompt's elements on the 800 × 480 reference, by order.
constexpr float kLeft[9] = {0, 0, 0, 230, 5, 300, 640, 290, 25};
constexpr float kTop[9] = {0, 0, 0, 20, 255, 260, 260, 360, 25};

}  // namespace

void BootController::ResetStatics() {
    is_show_prompt = false;
    is_active_menu = false;
    ads_skin.reset();
    AppID.clear();
}

void BootController::awake() {
    // Comes before the scene change, so that the object, its routine and its GUI pass live on in
    // the next scene.
    runtime().keepAlive(gameObject());
    // On a first start the privacy consent of this scene comes first and goes on to the splash itself.
    const auto* store = runtime().service<SettingsStore>();
    // Without a settings store a first start cannot be told, so the splash loads at once.
    if (!store || store->hasKey("FirstTimeEntry")) runtime().loadScene("Scene_Splash");
}

void BootController::start() {
    // Started before anything that can return early: the splash view is hidden even when sign-in
    // fails.
    startRoutine(Hide());
    ads_skin = runtime().resources().load<GuiSkin>("New GUISkin");
    if (!ads_skin) ads_skin = std::make_shared<GuiSkin>();
    AppID = "5009";
    // AppID must be set by now, as it ends the address: "/links/game.aspx?id=5009". Links already
    // set by the build are kept.
    if (storeLinks.rate.empty()) storeLinks.rate = servicesUrl(runtime(), "/links/game.aspx?id=" + AppID);
    if (storeLinks.developer.empty()) storeLinks.developer = servicesUrl(runtime(), "/links/games.aspx");
    AdEngine* ads = AdEngine::_instance;
    if (ads) ads->Hide_Ads();
    Host* host = runtime().service<Host>();
    if (!host) {
        log().line("BootController: no host; start-up stops here");
        return;
    }
    const auto login = host->isLogin();
    if (!login.ok()) {
        log().print("BootController: isLogin failed: ", login.error());
        return;
    }
    is_login = login.value();
    if (!is_login) {
        const auto signIn = host->onSignInButtonClicked();
        if (!signIn.ok()) {
            log().print("BootController: sign-in failed: ", signIn.error());
            return;
        }
    }
    if (ads) ads->Hide_Ads();
}

Routine BootController::Hide() {
    co_await wait(1);
    // Looked up after the wait, so no host pointer is held across the second in which it could
    // change.
    Host* host = runtime().service<Host>();
    // A missing host becomes a failed answer, so both failures share the log line below.
    const auto hidden = host ? host->hideSplashView() : HostAnswer<HostDone>::failure("no host");
    if (!hidden.ok()) log().print("BootController: hideSplashView failed: ", hidden.error());
}

void BootController::update() {
    if (!is_show_prompt) return;
    SwipeTexture();
    // Enter (pad A) answers the question: yes, quit. Escape and the back key
    // are the main menu's, which closes the prompt.
    const Input* input = runtime().service<Input>();
    if (input && (input->keyDown(Key::Enter) || input->padButtonDown(PadButton::A))) quitGame();
}

// The counter starts at 0 and shows download_games for 30 steps, then more_games while it runs
// from 30 to 51. It then restarts at 1, so each later round has 51 steps: 29 and 22. It stands
// still while the prompt is hidden.
void BootController::SwipeTexture() {
    games = temp > 29 ? more_games : download_games;
    if (temp >= 51) temp = 0;
    ++temp;
}

Rect BootController::layoutRect(int order, float tw, float th, float w, float h) const {
    // The background and the overlay fill the whole screen, outside the band used for the rest.
    // `order` must not exceed 8, the last entry of the tables.
    if (order <= 2) return {0, 0, w, h};
    // A screen narrower than the reference (4:3, portrait) gets the prompt's
    // text and buttons in a centred band of the reference's shape: scaled by
    // the height of the whole screen, the text would stretch.
    float y0 = 0;
    // Compares the shapes without dividing. At 1024 × 768 the band is 614.4 high and starts at
    // 76.8, leaving equal strips above and below.
    if (w * 480 < h * 800) {
        const float band = w * 480 / 800;
        y0 = (h - band) / 2;
        h = band;
    }
    const float left = w * kLeft[order] / 800, top = y0 + h * kTop[order] / 480;
    if (order == 3) return {left, top, tw * w / 800, th * h / 480};
    // Enlarges by _size percent and scales by width alone, for both sides, so buttons keep their
    // shape. At 1600 × 960 a side of 100 becomes 115 and then 230.
    auto s = [&](float x) { return (x * _size / 100 + x) * w / 800; };
    return {left, top, s(tw), s(th)};
}

Rect BootController::pictureRect(int order, const Texture* t, float w, float h) const {
    Vec2 size = pictureSizes[static_cast<std::size_t>(order)];
    // With neither a stored size nor a texture the size stays zero, which gives orders 3 to 8 an
    // empty rectangle.
    if (size == Vec2(0) && t) size = {static_cast<float>(t->width()), static_cast<float>(t->height())};
    return layoutRect(order, size.x, size.y, w, h);
}

void BootController::quitGame() {
    is_show_prompt = false;
    is_active_menu = true;
    runtime().quit();
}

void BootController::openLink(const std::string& url) {
    Browser* browser = runtime().service<Browser>();
    if (!browser)
        log().print("BootController: no browser to open ", url);
    else
        (void)browser->openUrl(url);  // a refused link is logged by the browser
}

void BootController::onGUI() {
    if (is_show_prompt) prompt_cp();
}

void BootController::prompt_cp() {
    Gui* gui = runtime().service<Gui>();
    if (!gui) return;
    const float w = static_cast<float>(gui->screenWidth()), h = static_cast<float>(gui->screenHeight());
    // Must run before any rectangle is worked out, since it may change both pictures and sizes.
    // picturesFor_ starts at zero, so the first showing always draws them.
    if (drawPictures && picturesFor_ != Vec2(w, h)) {
        picturesFor_ = {w, h};
        drawPictures(*this, w, h);
    }
    auto rect = [&](int order, const std::shared_ptr<Texture>& t) { return pictureRect(order, t.get(), w, h); };
    auto button = [&](int order, const std::shared_ptr<Texture>& t) { return gui->button(rect(order, t), t.get()); };
    gui->setSkin(ads_skin);
    // Drawing order is layering order: background, faint overlay, text, then buttons.
    gui->drawTexture(rect(1, game_bg), game_bg.get());
    Color tint = gui->color();
    tint.a = 50;  // the GUI clamps tints to 0..1: the overlay's own alpha shows
    gui->setColor(tint);
    gui->drawTexture(rect(2, txt_bg), txt_bg.get());
    // Back to full opacity, or the text and buttons would be drawn with the overlay's tint.
    tint.a = 255;
    gui->setColor(tint);
    gui->drawTexture(rect(3, txt_exit_text), txt_exit_text.get());
    // A pressed button does not return: the rest of this pass is still drawn and the skin is reset
    // at the end. The prompt is gone from the next pass on.
    if (button(4, txt_exit)) quitGame();
    if (button(5, _txt_rateus)) openLink(storeLinks.rate);
    if (button(6, txt_back)) {
        // Ads were hidden in start(); going back to the menu shows them again.
        if (AdEngine* ads = AdEngine::_instance) ads->UnHide_Ads();
        is_show_prompt = false;
        is_active_menu = true;
    }
    if (button(7, games)) openLink(storeLinks.developer);
    // The flag is tested first, so without an offered video the button is neither drawn nor able
    // to answer.
    if (AdCoVideoAdCalling::is_reward_btn && button(8, freecoin)) {
        is_show_prompt = false;
        GameObject* root = runtime().find("UI Root");
        auto* offer = root ? root->getComponent<AdCoVideoAdCalling>() : nullptr;
        if (offer)
            offer->onVideoAddCalling();
        else
            log().line("BootController: no AdCoVideoAdCalling on \"UI Root\" for the free coins");
    }
    // Takes the prompt's skin off again, so that it does not carry over to whatever is drawn next.
    gui->setSkin(nullptr);
}

}  // namespace taxi
