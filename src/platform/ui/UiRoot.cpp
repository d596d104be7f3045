/*
 * Converts between screen pixels and UI units with one uniform scale, and on waking registers the
 * root with the UI system and gives it a camera. The conversions all go through pixelsPerUnit, so
 * sizes and points agree for the same frame size.
 */
#include "platform/ui/UiRoot.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

float UiRoot::pixelsPerUnit(int screenWidth, int screenHeight) const {
    float k = referenceHeight_ > 0 ? static_cast<float>(screenHeight) / referenceHeight_ : 1.0f;
    // The smaller ratio wins, so both reference sizes fit: 1280x720 units in a 720x1280 window
    // give min(1.78, 0.5625), and uiSize becomes 1280 by about 2276.
    if (referenceWidth_ > 0 && screenWidth > 0) k = std::min(k, static_cast<float>(screenWidth) / referenceWidth_);
    return k;
}

Vec2 UiRoot::uiSize(int screenWidth, int screenHeight) const {
    const float k = pixelsPerUnit(screenWidth, screenHeight);
    return {static_cast<float>(screenWidth) / k, static_cast<float>(screenHeight) / k};
}

Vec2 UiRoot::screenToUi(const Vec2& s, int w, int h) const {
    const float k = pixelsPerUnit(w, h);
    return {(s.x - static_cast<float>(w) * 0.5f) / k, (static_cast<float>(h) * 0.5f - s.y) / k};
}

Vec2 UiRoot::uiToScreen(const Vec2& u, int w, int h) const {
    const float k = pixelsPerUnit(w, h);
    return {static_cast<float>(w) * 0.5f + u.x * k, static_cast<float>(h) * 0.5f - u.y * k};
}

void UiRoot::awake() {
    if (UiSystem* ui = runtime().service<UiSystem>()) ui->addRoot(*this);
    // An existing child of that name is kept as it is.
    if (gameObject().findChild("Camera")) return;
    GameObject& cam = runtime().createObject("Camera", &gameObject());
    cam.transform().setLocalPosition({0, 0, -100});
    auto& c = cam.addComponent<Camera>();
    c.setOrthographic(true);
    // Half the visible height; the UI system's layout later replaces it with half of uiSize's
    // height.
    c.setOrthographicSize(referenceHeight_ * 0.5f);
    c.setNearClipPlane(0.1f);
    c.setFarClipPlane(1000);
    // Widgets are drawn by the UI system; this camera only converts points.
    c.setClearFlags(ClearFlags::Nothing);
    c.setCullingMask(0);
    c.setDepth(100);
}

}  // namespace taxi
