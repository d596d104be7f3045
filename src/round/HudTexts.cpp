/*
 * Turns the round's numbers into display text. promptText builds on formatAmount, while IntText
 * remembers its last value and rewrites its buffer only on a change.
 */
#include "round/HudTexts.h"

#include <array>
#include <charconv>
#include <cmath>

namespace taxi {

std::string_view gearText(int carGear) {
    static constexpr std::array<std::string_view, 7> kGears{"R Gear",   "0 Gear",   "1st Gear", "2nd Gear",
                                                            "3rd Gear", "4th Gear", "5th Gear"};
    if (carGear < -1 || carGear > 5) return "0";
    // Gear -1 sits at index 0, hence the shift by one.
    return kGears[static_cast<std::size_t>(carGear + 1)];
}

int speedShown(float carSpeed) {
    // Converting NaN or infinity to int is undefined, so both show 0; 57.9 shows 57.
    if (!std::isfinite(carSpeed)) return 0;
    return static_cast<int>(std::trunc(carSpeed));
}

void formatAmount(float amount, std::string& out) {
    std::array<char, 64> buf{};
    // Fixed notation keeps large whole amounts as digits; the shortest
    // round-trip digits give "10", not "10.000000".
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), amount, std::chars_format::fixed);
    if (ec != std::errc()) end = std::to_chars(buf.data(), buf.data() + buf.size(), amount).ptr;
    out.assign(buf.data(), end);
}

std::string promptText(PromptKind kind, float amount) {
    std::string number;
    formatAmount(amount, number);
    const char* suffix = kind == PromptKind::Score ? " BONUS" : kind == PromptKind::Timer ? " SECONDS" : " $";
    return "GOT " + number + suffix;
}

bool IntText::set(int value) { return set(value, {}); }

bool IntText::set(int value, std::string_view suffix) {
    // Only the number is compared: to change the suffix under the same number, call invalidate
    // first.
    if (valid_ && value == value_) return false;
    value_ = value;
    valid_ = true;
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    std::array<char, 16> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    // The buffer's capacity was reserved at construction: no allocation here.
    text_.assign(digits.data(), end);
    text_.append(suffix);
    return true;
}

}  // namespace taxi
