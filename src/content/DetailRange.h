// DetailRange: draws the city's small things (street furniture, parked cars,
// awnings, roof furniture, tree crowns) only in the chunks near the main
// camera. Far away they would be a few pixels under the fog, yet every one of
// their vertices would still be shaded, for the camera and the sun's shadows.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

class MeshRenderer;

class DetailRange : public Component {
public:
    struct Item {
        MeshRenderer* renderer = nullptr;
        Vec2 lo{0}, hi{0};  ///< the chunk's ground rectangle (x, z)
    };

    void start() override;
    void update() override;

    std::vector<Item> items;
    /// Metres from the camera to a chunk's nearest edge within which it is drawn.
    float range = 150;
    /// Metres the camera moves before the chunks are looked at again: the
    /// edge of the drawn ring is that much off at most.
    float recheckAfter = 2;

    /// Shows the chunks within range of a ground point and hides the others.
    void showAround(const Vec2& eye);

private:
    Vec2 shownAround_{0};
    bool shown_ = false;
    float shownRange_ = 0;
    std::size_t shownItems_ = 0;
};

}  // namespace taxi
