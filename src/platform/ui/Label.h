// Label: text in the widget's rectangle with a colour, size, alignment and
// an optional outline or shadow; lines wrap to the width.
#pragma once

#include <string>

#include "platform/ui/TextLayout.h"
#include "platform/ui/Widget.h"

namespace taxi {

enum class TextEffect { None, Shadow, Outline };

class Label : public Widget {
public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string_view text) { text_ = text; }
    /// Room for texts up to this long without allocating as they change.
    void reserveText(std::size_t chars) { text_.reserve(chars); }
    /// Text height in UI units.
    [[nodiscard]] float fontSize() const { return style_.size; }
    void setFontSize(float size) { style_.size = size; }
    [[nodiscard]] TextAlign alignment() const { return style_.align; }
    void setAlignment(TextAlign a) { style_.align = a; }
    void setVerticalAlignment(TextVAlign a) { style_.valign = a; }
    void setWrap(bool on) { style_.wrap = on; }
    [[nodiscard]] bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    void setEffect(TextEffect e, const Color& color = {0, 0, 0, 0.6f}) {
        effect_ = e;
        effectColor_ = color;
    }

    void draw(const WidgetDrawContext& ctx) override;

private:
    std::string text_;
    TextStyle style_;
    bool bold_ = false;
    TextEffect effect_ = TextEffect::None;
    Color effectColor_{0, 0, 0, 0.6f};
};

}  // namespace taxi
