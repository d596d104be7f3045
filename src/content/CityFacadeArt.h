// Building fronts drawn in code: one picture per facade style holding three
// variants of an upper storey and a row of shop fronts, each four bays wide,
// and a matching picture of the lamps lit at night (windows, shop windows
// and signs with their words). Walls are near white so the buildings' vertex colours tint them.
#pragma once

#include <string_view>

#include "platform/render/Image.h"

namespace taxi {
class Font;
}

namespace taxi::facadeArt {

inline constexpr int kStyles = 4;
/// Side of a facade picture, pixels; the night picture is half as large.
inline constexpr int kSide = 512;
/// Bays across the picture and its rows: storeys 0..2, then the shop row.
inline constexpr int kBays = 4;
inline constexpr int kRows = 4;
inline constexpr int kShopRow = 3;
/// Share of the windows lit at night.
inline constexpr float kLitShare = 0.38f;

/// Pictures of a style; with a font each shop's sign carries its trade's word
/// in it, without one the signs are plain boards.
[[nodiscard]] Image facade(int style, const Font* font = nullptr);
[[nodiscard]] Image facadeLights(int style, const Font* font = nullptr);
/// The word on the sign of a shop (0 or 1) of a style.
[[nodiscard]] std::string_view shopWord(int shopIndex, int style);

}  // namespace taxi::facadeArt
