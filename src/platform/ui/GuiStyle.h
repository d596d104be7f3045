// GuiStyle and GuiSkin: the look of immediate-mode GUI elements. A style has
// a background picture (stretched, or nine-sliced by its border) and text
// settings for its normal and pressed states; a skin holds the box, button
// and label styles and any named custom styles.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/TextLayout.h"

namespace taxi {

struct GuiStyleState {
    std::shared_ptr<Texture> background;  ///< null: no background
    Color textColor = colors::kWhite;
};

struct GuiStyle {
    std::string name;
    GuiStyleState normal;
    GuiStyleState active;  ///< while the pointer holds the element
    Vec4 border{0};        ///< nine-slice insets of the background, pixels: left, top, right, bottom
    Vec4 padding{4, 4, 4, 4};
    float fontSize = 18;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
};

class GuiSkin {
public:
    GuiSkin();

    GuiStyle box, button, label;
    /// A custom style by name; null when the skin has none.
    [[nodiscard]] const GuiStyle* find(std::string_view name) const;
    void add(GuiStyle style);

private:
    std::map<std::string, GuiStyle, std::less<>> custom_;
};

}  // namespace taxi
