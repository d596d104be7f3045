// AppIcon: the game's icon for desktops and launchers, drawn in code: a
// yellow tile with a taxi in side view (roof sign, checker band, wheels).
#pragma once

#include "platform/render/Image.h"

namespace taxi {

/// The icon as a square picture of `side` pixels (16 to 1024), with
/// transparent corners.
[[nodiscard]] Image appIcon(int side);

}  // namespace taxi
