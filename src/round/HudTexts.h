// Texts of the round's head-up display and prompts. Number texts are written
// into a caller's buffer so the frame path does not allocate.
#pragma once

#include <string>
#include <string_view>

namespace taxi {

/// "R Gear", "0 Gear", "1st Gear" .. "5th Gear" for gears -1 .. 5; "0" otherwise.
[[nodiscard]] std::string_view gearText(int carGear);

/// The speed shown: carSpeed truncated toward zero.
[[nodiscard]] int speedShown(float carSpeed);

/// An amount in its shortest decimal form without exponent ("10", "2.5").
void formatAmount(float amount, std::string& out);

enum class PromptKind { Score, Timer, Money };

/// "GOT " + amount + " BONUS" / " SECONDS" / " $".
[[nodiscard]] std::string promptText(PromptKind kind, float amount);

/// The label text of a whole number, rewritten only when the number changes.
class IntText {
public:
    /// True when the text changed (the label needs it).
    bool set(int value);
    /// True when the text changed; the text is the number and the suffix.
    bool set(int value, std::string_view suffix);
    /// Forces the next set to report a change (after the label was blanked).
    void invalidate() { valid_ = false; }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_ = std::string(32, '\0');
    int value_ = 0;
    bool valid_ = false;
};

}  // namespace taxi
