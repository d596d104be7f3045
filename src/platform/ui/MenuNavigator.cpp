/*
 * Each frame update() first checks whether anything covers the dialog or it has just opened, then
 * handles back, confirm or a focus move, at most one of them. readMove() turns keys, d-pad and
 * stick into a direction, and step() carries it to the next usable button. focus_ remembers that
 * button, while focusShown_ says whether Enter follows it or goes to the main buttons.
 */
#include "platform/ui/MenuNavigator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

namespace {

bool usable(const Button* b) { return b && b->isActiveAndEnabled(); }

void click(Button& b) { b.onClick.invoke(b.gameObject()); }

}  // namespace

Button* MenuNavigator::firstActive(const std::vector<Ref<Button>>& list) {
    for (const Ref<Button>& r : list)
        if (Button* b = r.get(); usable(b)) return b;
    return nullptr;
}

Button* MenuNavigator::focused() const {
    Button* b = focus_.get();
    return usable(b) ? b : nullptr;
}

void MenuNavigator::onEnable() {
    openedFrame_ = time().frameCount();
    focus_ = {};
    focusShown_ = false;
    stick_ = 0;
}

// Puts the old button back to normal size here, because onEnable() empties focus_ without
// rescaling anything.
void MenuNavigator::onDisable() { showFocus(focus_.get(), false); }

// Sets the scale outright instead of multiplying it, so a button in the list is expected to rest
// at scale 1.
void MenuNavigator::showFocus(Button* b, bool on) const {
    if (!b) return;
    b->transform().setLocalScale(Vec3(on ? kFocusScale : 1.0f));
}

MenuNavigator::Move MenuNavigator::readMove(const Input& in) {
    // The stick's stronger axis: down or right is the next button.
    const float x = in.padAxis(PadAxis::LeftX), y = in.padAxis(PadAxis::LeftY);
    const float v = std::abs(y) >= std::abs(x) ? y : x;
    // Two thresholds stop a wavering stick from repeating: 0.6 gives 1 and one move, 0.4 keeps 1
    // without a move, and only below 0.3 does it return to 0, ready for the next push.
    const int stick = v > 0.5f ? 1 : (v < -0.5f ? -1 : (std::abs(v) < 0.3f ? 0 : stick_));
    const bool stickMoved = stick != stick_ && stick != 0;
    stick_ = stick;
    if (in.keyDown(Key::Up) || in.keyDown(Key::Left) || in.padButtonDown(PadButton::DpadUp) ||
        in.padButtonDown(PadButton::DpadLeft) || (stickMoved && stick < 0))
        return Move::Previous;
    if (in.keyDown(Key::Down) || in.keyDown(Key::Right) || in.keyDown(Key::Tab) ||
        in.padButtonDown(PadButton::DpadDown) || in.padButtonDown(PadButton::DpadRight) || (stickMoved && stick > 0))
        return Move::Next;
    return Move::None;
}

void MenuNavigator::step(int direction) {
    const int n = static_cast<int>(buttons.size());
    if (n == 0) return;
    Button* current = focused();
    if (!current) current = firstActive(mainButtons);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (buttons[static_cast<std::size_t>(i)].get() == current) at = i;
    // With no starting place, forward begins at index 0 and backward at n - 1.
    if (at < 0) at = direction > 0 ? -1 : n;
    // The first usable button on the way, wrapping around once.
    for (int k = 1; k <= n; ++k) {
        // The second % n is needed because C++ keeps the sign of a remainder: with n = 4, at = 0
        // and direction -1, -1 % 4 is -1, and adding 4 gives 3.
        const int i = ((at + direction * k) % n + n) % n;
        Button* b = buttons[static_cast<std::size_t>(i)].get();
        if (!usable(b)) continue;
        showFocus(focus_.get(), false);
        focus_ = b;
        focusShown_ = true;
        showFocus(b, true);
        return;
    }
}

void MenuNavigator::update() {
    const Input* in = runtime().service<Input>();
    if (!in) return;
    for (const ObjectRef& cover : coveredBy)
        if (const GameObject* o = cover.get(); o && o->activeInHierarchy()) {
            // Counted as opening again: the key that closes the prompt stays with the prompt.
            openedFrame_ = time().frameCount() + 1;
            return;
        }
    // An ad or a prompt of the GUI pass covering the screen holds the keys too.
    if (const UiSystem* ui = runtime().service<UiSystem>(); ui && ui->pointerBlocked()) {
        // Covered in frame 100, this stores 101, so keys count again from frame 102 at the
        // earliest.
        openedFrame_ = time().frameCount() + 1;
        return;
    }
    if (time().frameCount() == openedFrame_) return;
    if (in->backKeyDown()) {
        // The handler may close the dialog, so nothing of this object is touched after the click.
        if (Button* back = firstActive(backButtons)) click(*back);
        return;
    }
    if (in->keyDown(Key::Enter) || in->padButtonDown(PadButton::A)) {
        // If the focused button is no longer usable, Enter falls back to the main button.
        Button* b = focusShown_ ? focused() : nullptr;
        if (!b) b = firstActive(mainButtons);
        if (b) click(*b);
        return;
    }
    switch (readMove(*in)) {
        case Move::Previous:
            step(-1);
            break;
        case Move::Next:
            step(1);
            break;
        case Move::None:
            break;
    }
    // A focused button that went away (a tutorial page turned): the focus goes with it.
    if (focusShown_ && !focused()) focusShown_ = false;
}

}  // namespace taxi
