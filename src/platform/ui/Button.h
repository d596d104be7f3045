// Button: press, release and click events of a widget with a touch collider
// on the same object. Press when a pointer goes down on it, release when
// that pointer goes up (wherever), click when it goes up still over it.
// While pressed the button and its children draw slightly smaller and darker.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace taxi {

class Button : public Component {
public:
    UiEvent onClick;
    UiEvent onPress;
    UiEvent onRelease;

    [[nodiscard]] bool pressed() const { return presses_ > 0; }
    /// Draw scale while pressed (1 turns the effect off).
    [[nodiscard]] float pressedScale() const { return pressedScale_; }
    void setPressedScale(float s) { pressedScale_ = s; }
    [[nodiscard]] float pressedDarken() const { return pressedDarken_; }
    void setPressedDarken(float d) { pressedDarken_ = d; }

    // Called by the UI system as pointers come and go.
    void press();
    void release(bool click);
    void onDisable() override { presses_ = 0; }

private:
    int presses_ = 0;  // pointers holding it
    float pressedScale_ = 0.94f;
    float pressedDarken_ = 0.82f;
};

}  // namespace taxi
