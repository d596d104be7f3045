// Text layout shared by labels and the GUI pass: lines broken to a width,
// aligned in a box, emitted as glyph quads in the box's own space.
#pragma once

#include <string_view>

#include "platform/render/Rect.h"
#include "platform/ui/FunctionRef.h"

namespace taxi {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;          ///< break lines at spaces to fit the box width
    float lineSpacing = 1.0f;  ///< times the font's line height
};

/// Lays text out in a box (y down, (0, 0) its top-left corner) and calls
/// `emit` with each glyph's rectangle in that space and its atlas uv.
void layoutText(const Font& font, std::string_view text, const Rect& box, const TextStyle& style,
                FunctionRef<void(const Rect& glyph, const Rect& uv)> emit);

}  // namespace taxi
