/*
 * Switches chunk renderers on and off by their ground distance from the main camera. Each update
 * compares the camera's place, range and item count with the last pass and repeats the work only
 * on a change.
 */
#include "content/DetailRange.h"

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace taxi {

void DetailRange::start() { update(); }

void DetailRange::update() {
    const Camera* camera = Camera::main(runtime());
    if (!camera) return;
    const Vec3 eye = camera->transform().position();
    const Vec2 ground{eye.x, eye.z};
    // Standing nearly where it last looked, with the same chunks and range, the answer stands.
    if (shown_ && shownRange_ == range && shownItems_ == items.size() &&
        glm::distance(ground, shownAround_) < recheckAfter)
        return;
    showAround(ground);
}

void DetailRange::showAround(const Vec2& eye) {
    shown_ = true;
    shownAround_ = eye;
    shownRange_ = range;
    shownItems_ = items.size();
    for (const Item& item : items) {
        if (!item.renderer) continue;
        // The closest point of the chunk's rectangle; an eye inside it gives distance 0, so its
        // own chunk is shown at any range from 0 up.
        const Vec2 nearest = glm::clamp(eye, item.lo, item.hi);
        const bool near = glm::distance(nearest, eye) <= range;
        if (item.renderer->enabled() != near) item.renderer->setEnabled(near);
    }
}

}  // namespace taxi
