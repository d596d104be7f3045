// Building fronts drawn in code: one picture per facade style holding three
// variants of an upper storey and a row of shop fronts, each four bays wide,
// and a matching picture of the lamps lit at night (windows, shop windows
// and signs). Walls are near white so the buildings' vertex colours tint them.
#pragma once

#include "platform/render/Image.h"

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

[[nodiscard]] Image facade(int style);
[[nodiscard]] Image facadeLights(int style);

}  // namespace taxi::facadeArt
