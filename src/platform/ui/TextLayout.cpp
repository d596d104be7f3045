/*
 * Breaks text into lines and emits each line's glyph quads, aligned in a box. One line breaker
 * serves two passes: the first only counts lines, since vertical alignment needs the total height
 * before the first line can be placed, and the second measures and emits them. Both passes must
 * get the same text, size, width and wrap flag, or the block would be placed for a different
 * number of lines.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"

namespace taxi {

namespace {

// Calls `line` for each line of the text broken to fit `width` (0: no breaking).
template <typename Fn>
int forEachLine(const Font& font, std::string_view text, float size, float width, bool wrap, Fn&& line) {
    int count = 0;
    std::size_t start = 0;
    // With `<=` a trailing newline still yields a last empty line: "a\n" gives "a" and "", so the
    // count is 2.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Greedy breaking at spaces.
        while (true) {
            if (!wrap || width <= 0 || font.measure(para, size) <= width) {
                line(para);
                ++count;
                break;
            }
            std::size_t cut = std::string_view::npos;
            // Keeps the last space whose prefix still fits. With room for "one two" but not "one
            // two three", cut goes to 3, then 7, and "three" is left for the next round; the space
            // at the cut is dropped.
            for (std::size_t i = para.find(' '); i != std::string_view::npos; i = para.find(' ', i + 1)) {
                if (font.measure(para.substr(0, i), size) > width) break;
                cut = i;
            }
            if (cut == std::string_view::npos) {
                line(para);  // one long word: let it overflow
                ++count;
                break;
            }
            line(para.substr(0, cut));
            ++count;
            para = para.substr(cut + 1);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return count;
}

}  // namespace

void layoutText(const Font& font, std::string_view text, const Rect& box, const TextStyle& style,
                FunctionRef<void(const Rect& glyph, const Rect& uv)> emit) {
    if (text.empty() || !font.valid()) return;
    const float lineH = font.lineHeight(style.size) * style.lineSpacing;
    const int lines = forEachLine(font, text, style.size, box.width, style.wrap, [](std::string_view) {});
    const float total = lineH * static_cast<float>(lines);
    float top = box.y;
    if (style.valign == TextVAlign::Middle)
        top = box.y + (box.height - total) * 0.5f;
    else if (style.valign == TextVAlign::Bottom)
        top = box.yMax() - total;
    // Baseline sits at the ascent below the line's top; centre the glyph body in the line.
    const float ascent = font.ascent(style.size);
    // Half of the extra spacing goes above the glyphs: a line height of 30 at spacing 1.2 makes
    // lineH 36 and lead 3.
    const float lead = (lineH - font.lineHeight(style.size)) * 0.5f;
    int index = 0;
    forEachLine(font, text, style.size, box.width, style.wrap, [&](std::string_view line) {
        const float w = font.measure(line, style.size);
        float x = box.x;
        if (style.align == TextAlign::Center)
            x = box.x + (box.width - w) * 0.5f;
        else if (style.align == TextAlign::Right)
            x = box.xMax() - w;
        const Vec2 pen(x, top + lead + ascent + lineH * static_cast<float>(index));
        font.layoutLine(line, style.size, pen, [&](const Font::GlyphQuad& g) { emit(g.rect, g.uv); });
        ++index;
    });
}

}  // namespace taxi
