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
    showAround({eye.x, eye.z});
}

void DetailRange::showAround(const Vec2& eye) {
    for (const Item& item : items) {
        if (!item.renderer) continue;
        const Vec2 nearest = glm::clamp(eye, item.lo, item.hi);
        const bool near = glm::distance(nearest, eye) <= range;
        if (item.renderer->enabled() != near) item.renderer->setEnabled(near);
    }
}

}  // namespace taxi
