/*
 * Builds the default look in memory, without picture files, and keeps custom styles by name. The
 * constructor paints small panels with roundedPanel and gives them borders that match their
 * corners, so stretching leaves the corners intact.
 */
#include "platform/ui/GuiStyle.h"

namespace taxi {

namespace {

// A small rounded panel drawn at start-up, nine-sliced by its 6-pixel corners.
std::shared_ptr<Texture> roundedPanel(const Color& fill, const Color& edge) {
    constexpr int kSide = 16;
    auto t = std::make_shared<Texture>(kSide, kSide, colors::kClear);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Distance outside a rounded square of radius 6.
            const float cx = std::max(0.0f, std::abs(static_cast<float>(x) + 0.5f - kSide * 0.5f) - (kSide * 0.5f - 6));
            const float cy = std::max(0.0f, std::abs(static_cast<float>(y) + 0.5f - kSide * 0.5f) - (kSide * 0.5f - 6));
            // Negative inside, positive outside. A corner pixel has cx = cy = 5.5, so d is about
            // 1.78 and it stays clear. A pixel in the middle of the top row has d = -0.5 and takes
            // the edge colour; the one below has -1.5 and takes the fill.
            const float d = std::sqrt(cx * cx + cy * cy) - 6;
            const float cover = math::clamp01(0.5f - d);
            if (cover <= 0) continue;
            Color c = d > -1.5f ? edge : fill;
            c.a *= cover;
            t->setPixel(x, y, c);
        }
    t->setWrap(WrapMode::Clamp);
    t->setName("gui panel");
    return t;
}

}  // namespace

GuiSkin::GuiSkin() {
    box.name = "box";
    box.normal.background = roundedPanel({0.08f, 0.1f, 0.14f, 0.78f}, {1, 1, 1, 0.35f});
    box.border = {6, 6, 6, 6};
    button.name = "button";
    button.normal.background = roundedPanel({0.18f, 0.42f, 0.78f, 0.95f}, {1, 1, 1, 0.5f});
    button.active.background = roundedPanel({0.12f, 0.3f, 0.6f, 0.95f}, {1, 1, 1, 0.5f});
    button.active.textColor = {0.85f, 0.9f, 1, 1};
    button.border = {6, 6, 6, 6};
    button.bold = true;
    label.name = "label";
    label.align = TextAlign::Left;
    label.valign = TextVAlign::Top;
}

// The pointer stays valid while other styles are added, since map nodes do not move.
const GuiStyle* GuiSkin::find(std::string_view name) const {
    auto it = custom_.find(name);
    return it == custom_.end() ? nullptr : &it->second;
}

void GuiSkin::add(GuiStyle style) {
    // Copied first because the style, name included, is moved away below. A style with the same
    // name is replaced.
    std::string key = style.name;
    custom_[std::move(key)] = std::move(style);
}

}  // namespace taxi
