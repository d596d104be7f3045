// MenuNavigator: answers a dialog from the keyboard or a gamepad. Put it on
// the dialog's panel: while that is active, Enter (pad A) clicks the focused
// button, which starts as the main one; Escape, the back key (pad B, Start)
// clicks the back button; the arrow keys, Tab, the d-pad and the left stick
// move the focus along the buttons in order. The focused button draws a
// little larger once the focus has been moved. Input in the frame the dialog
// opens is left alone, so the key that opened it does not also answer it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Button;
class Input;

class MenuNavigator : public Component {
public:
    /// Scale of the focused button while the focus is shown.
    static constexpr float kFocusScale = 1.12f;

    /// Focus order; buttons that are not active are skipped.
    std::vector<Ref<Button>> buttons;
    /// Enter with the focus not moved: the first active one of these.
    std::vector<Ref<Button>> mainButtons;
    /// Escape: the first active one of these (none: Escape does nothing).
    std::vector<Ref<Button>> backButtons;

    /// The focused button, or null.
    [[nodiscard]] Button* focused() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class Move : std::int8_t { None, Previous, Next };
    [[nodiscard]] Move readMove(const Input& in);
    void step(int direction);
    void showFocus(Button* b, bool on) const;
    static Button* firstActive(const std::vector<Ref<Button>>& list);

    Ref<Button> focus_;
    bool focusShown_ = false;
    std::uint64_t openedFrame_ = 0;
    int stick_ = 0;  // last stick direction: -1 up, 1 down, 0 centred
};

}  // namespace taxi
