/*
 * Maps a local rectangle's four corners to pixels, yMax edge first because y flips on screen.
 */
#include "platform/ui/Widget.h"

namespace taxi {

std::array<Vec2, 4> WidgetDrawContext::corners(const Rect& r) const {
    auto map = [&](float x, float y) { return Vec2(toScreen * glm::vec3(x, y, 1)); };
    return {map(r.x, r.yMax()), map(r.xMax(), r.yMax()), map(r.xMax(), r.y), map(r.x, r.y)};
}

}  // namespace taxi
