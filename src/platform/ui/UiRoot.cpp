#include "platform/ui/UiRoot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"

namespace taxi {

float UiRoot::pixelsPerUnit(int screenHeight) const {
    return referenceHeight_ > 0 ? static_cast<float>(screenHeight) / referenceHeight_ : 1.0f;
}

Vec2 UiRoot::uiSize(int screenWidth, int screenHeight) const {
    const float k = pixelsPerUnit(screenHeight);
    return {static_cast<float>(screenWidth) / k, static_cast<float>(screenHeight) / k};
}

Vec2 UiRoot::screenToUi(const Vec2& s, int w, int h) const {
    const float k = pixelsPerUnit(h);
    return {(s.x - static_cast<float>(w) * 0.5f) / k, (static_cast<float>(h) * 0.5f - s.y) / k};
}

Vec2 UiRoot::uiToScreen(const Vec2& u, int w, int h) const {
    const float k = pixelsPerUnit(h);
    return {static_cast<float>(w) * 0.5f + u.x * k, static_cast<float>(h) * 0.5f - u.y * k};
}

void UiRoot::awake() {
    if (gameObject().findChild("Camera")) return;
    GameObject& cam = runtime().createObject("Camera", &gameObject());
    cam.transform().setLocalPosition({0, 0, -100});
    auto& c = cam.addComponent<Camera>();
    c.setOrthographic(true);
    c.setOrthographicSize(referenceHeight_ * 0.5f);
    c.setNearClipPlane(0.1f);
    c.setFarClipPlane(1000);
    // Widgets are drawn by the UI system; this camera only converts points.
    c.setClearFlags(ClearFlags::Nothing);
    c.setCullingMask(0);
    c.setDepth(100);
}

}  // namespace taxi
