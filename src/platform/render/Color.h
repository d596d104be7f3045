// Colours: linear RGBA floats in 0..1 (glm::vec4), and 8-bit pixels.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace taxi {

/// An RGBA colour, each channel 0..1 (values outside are clamped when drawn).
using Color = glm::vec4;

/// One 8-bit RGBA pixel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};
}  // namespace colors

/// A colour from 0xRRGGBB and an alpha 0..1.
constexpr Color rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

/// Rounds a float colour to an 8-bit pixel, clamping each channel.
Rgba8 toRgba8(const Color& c);
/// Widens an 8-bit pixel to a float colour.
Color toColor(Rgba8 p);

}  // namespace taxi
