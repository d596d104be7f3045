// TextInput: a typed entry into a label. While its object is active it asks
// for typed text; typing or a click of a button on the same object gives it
// the focus. With the focus, the frame's typed text (Input::typedText) is
// appended to the label, Backspace deletes the last character and Enter gives
// the focus up. The default text is a hint: taking the focus clears it, and
// giving the focus up on an empty entry puts it back.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Label.h"

namespace taxi {

class TextInput : public Component {
public:
    /// Characters (not bytes) an entry may hold.
    static constexpr std::size_t kDefaultMaxCharacters = 20;

    /// The label must outlive the component or be cleared with setLabel(nullptr).
    void setLabel(Label* label) { label_ = label; }
    [[nodiscard]] Label* label() const { return label_.get(); }
    void setDefaultText(std::string text) { defaultText_ = std::move(text); }
    [[nodiscard]] const std::string& defaultText() const { return defaultText_; }
    void setMaxCharacters(std::size_t n) { maxCharacters_ = n; }

    [[nodiscard]] bool focused() const { return focused_; }
    void setFocus(bool on);

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    Ref<Label> label_;
    std::string defaultText_;
    std::size_t maxCharacters_ = kDefaultMaxCharacters;
    bool focused_ = false;
};

/// `text` with `typed` appended, keeping whole printable characters only
/// (control characters are dropped) and at most `maxCharacters` characters.
[[nodiscard]] std::string appendTyped(std::string text, std::string_view typed, std::size_t maxCharacters);
/// `text` without its last UTF-8 character.
[[nodiscard]] std::string eraseLastCharacter(std::string text);

}  // namespace taxi
