// AdPainter: the few immediate-mode drawing steps the ad screens and the ad
// prompts are made of: solid rectangles, text, text buttons and bars, drawn
// within the GUI pass. Each view owns one (it holds the white pixel that
// solid rectangles are tinted from, so that pixel goes with its view).
#pragma once

#include <memory>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/render/Rect.h"

namespace taxi {

class Gui;
class Texture;

/// The GUI pass's screen size and the scale of a layout made for 720 pixels high.
struct AdFrame {
    float w, h, s;
};
[[nodiscard]] AdFrame adFrame(const Gui& gui);

class AdPainter {
public:
    AdPainter();
    ~AdPainter();
    AdPainter(AdPainter&&) noexcept;
    AdPainter& operator=(AdPainter&&) noexcept;

    /// A rectangle of one colour (alpha blends).
    void rect(Gui& gui, const Rect& r, const Color& color) const;
    /// Text centred in the rectangle, wrapped to its width.
    void text(Gui& gui, const Rect& r, std::string_view text, float fontSize, const Color& color,
              bool bold = false) const;
    /// A coloured button with a centred caption; true on the frame it was clicked.
    bool button(Gui& gui, const Rect& r, std::string_view caption, const Color& fill, float fontSize) const;
    /// A horizontal bar filled from the left by `fill` (0..1).
    void bar(Gui& gui, const Rect& r, float fill, const Color& back, const Color& front) const;

private:
    std::unique_ptr<Texture> pixel_;
};

}  // namespace taxi
