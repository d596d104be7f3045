/*
 * Draws one prompt through two separate paths, chosen by `layout` at draw time. `awake` registers
 * a top layer whose draw callback leads to `dialog`, while `onGUI` leads to `edgeButton` and
 * leaves dialogs to the layer. Both paths take frame size and scale from `adFrame`, paint through
 * `paint_` and call `onButton` on a press. `layer_` carries the registration from `awake` to
 * `onDestroy`.
 */
#include "ads/AdPromptView.h"

#include <algorithm>

#include "ads/LoadingAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Gui.h"

namespace taxi {

namespace {
// The veil dims what lies below; the panel hides it.
const Color kVeil = rgb(0x000000, 0.7f);
const Color kPanel = rgb(0x1d2836);
const Color kText = rgb(0xf4f6f8);
const Color kMuted = rgb(0xb8c4d6);
const Color kTrack = rgb(0x3a4656);
}  // namespace

void AdPromptView::awake() {
    Gui* gui = runtime().service<Gui>();
    if (!gui) return;
    // A dialog covers the screen: it draws over it and keeps its taps from what lies below.
    Ref<AdPromptView> self(this);
    // Asked again at each call, so a change of `layout` or activity takes effect without
    // registering anew. The `Ref` yields null once the view is gone, which counts as closed.
    auto open = [self] {
        const AdPromptView* v = self.get();
        return v && v->layout == Layout::Dialog && v->isActiveAndEnabled();
    };
    layer_ = gui->addTopLayer(
        [self, open](Gui& g) {
            if (open()) self.get()->dialog(g);
        },
        open);
}

void AdPromptView::onDestroy() {
    if (Gui* gui = runtime().service<Gui>(); gui && layer_) gui->removeTopLayer(layer_);
}

void AdPromptView::onGUI() {
    if (layout != Layout::EdgeButton) return;
    if (Gui* gui = runtime().service<Gui>()) edgeButton(*gui);
}

void AdPromptView::dialog(Gui& gui) {
    const auto [w, h, s] = adFrame(gui);
    paint_.rect(gui, {0, 0, w, h}, kVeil);
    // Centred by half its size: in a 1280 by 720 frame at scale 1 it starts at (380, 220) and ends
    // at (900, 500).
    const Rect box{w / 2 - 260 * s, h / 2 - 140 * s, 520 * s, 280 * s};
    paint_.rect(gui, box, kPanel);
    paint_.rect(gui, {box.x, box.y, box.width, 8 * s}, accent);
    paint_.text(gui, {box.x, box.y + 22 * s, box.width, 50 * s}, title, 34 * s, kText, true);
    paint_.text(gui, {box.x + 24 * s, box.y + 76 * s, box.width - 48 * s, 70 * s}, message, 22 * s, kMuted);
    if (const auto* countdown = gameObject().getComponent<LoadingAd>()) {
        const Rect bar{box.x + 40 * s, box.y + 170 * s, box.width - 80 * s, 22 * s};
        paint_.bar(gui, bar, countdown->loading.fillAmount, kTrack, accent);
        paint_.text(gui, {bar.x, bar.yMax() + 6 * s, bar.width, 34 * s}, countdown->PERCENTAGE.text, 22 * s, kText,
                    true);
    }
    if (!buttonCaption.empty()) {
        const Rect b{w / 2 - 110 * s, box.yMax() - 84 * s, 220 * s, 60 * s};
        if (paint_.button(gui, b, buttonCaption, accent, 26 * s) && onButton) onButton();
    }
}

void AdPromptView::edgeButton(Gui& gui) {
    const auto [w, h, s] = adFrame(gui);
    const Rect b{w - 200 * s, h * 0.5f - 45 * s, 184 * s, 90 * s};
    // The button is drawn before the handler is tested, so it appears even while `onButton` is
    // empty.
    if (paint_.button(gui, b, title, accent, 22 * s) && onButton) onButton();
}

}  // namespace taxi
