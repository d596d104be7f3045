/*
 * Turns a camera's pose and lens settings into matrices, and converts between world points and
 * screen pixels. viewProjection() is the shared step: it reads the runtime's frame size, works out
 * the viewport in pixels and multiplies projection by view. worldToScreenPoint() applies that
 * matrix, screenPointToRay() inverts it, and screenToWorldPoint() follows the resulting ray.
 * Enabling a camera adds it to the runtime's list and to the renderer if there is one; disabling
 * takes it out of both.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace taxi {

// Counts the tagged cameras first, so the walk through the scene runs only when two or more
// compete. With none the result is null, with one it is that camera.
Camera* Camera::main(const Runtime& runtime) {
    Camera* found = nullptr;
    int candidates = 0;
    for (Camera* c : runtime.enabledCameras()) {
        if (!c->gameObject().compareTag("MainCamera")) continue;
        if (!found) found = c;
        ++candidates;
    }
    if (candidates <= 1) return found;
    // Several: the first in the scene's order, as a walk from the roots meets them.
    found = nullptr;
    // The lambda receives itself as self because a lambda cannot otherwise call itself. It visits
    // an object before its children, an inactive object hides its whole subtree, and once found is
    // set the remaining calls return at once.
    auto visit = [&](auto&& self, GameObject* o) -> void {
        if (found || !o->activeInHierarchy()) return;
        if (o->compareTag("MainCamera"))
            if (auto* c = o->getComponent<Camera>(); c && c->enabled()) {
                found = c;
                return;
            }
        for (GameObject* child : o->children()) self(self, child);
    };
    for (GameObject* root : runtime.roots()) visit(visit, root);
    return found;
}

// The viewport's share of the frame counts, not the frame alone: a half-width viewport (z = 0.5)
// in a 1920 by 1080 frame gives 960 / 1080, about 0.89, which verticalFieldOfView() treats as
// portrait. A viewport without height gives 1 instead of a division by zero.
float Camera::aspect(int frameWidth, int frameHeight) const {
    const float w = static_cast<float>(frameWidth) * rect_.z;
    const float h = static_cast<float>(frameHeight) * rect_.w;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // Our axes are left-handed with +z forward; GL looks down -z. Mirroring z
    // after the inverse pose maps one onto the other.
    const Vec3 p = transform().position();
    const Quat q = transform().rotation();
    // The conjugate undoes the rotation only while q has unit length. The translation stands on
    // the right so that it applies first, moving the camera to the origin before turning.
    const Mat4 inverse = glm::mat4_cast(glm::conjugate(q)) * glm::translate(Mat4(1), -p);
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * inverse;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic_) {
        const float h = orthoSize_, w = orthoSize_ * aspect;
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(glm::radians(verticalFieldOfView(aspect)), aspect, near_, far_);
}

float Camera::verticalFieldOfView(float aspect) const {
    // Zero and negative aspects leave here too, which keeps the division below defined.
    if (aspect >= 1 || aspect <= 0) return fov_;
    // A portrait view keeps the width a square view of the field of view
    // would show, so a phone held upright still sees the road ahead.
    const float widened = 2 * std::atan(std::tan(glm::radians(fov_) / 2) / aspect);
    // With a field of view of 60 degrees, an aspect of 0.5 widens to about 98 degrees; at 0.4 the
    // result would be about 110.6, so the cap of 110 applies.
    return std::min(glm::degrees(widened), kMaxPortraitFieldOfView);
}

Mat4 Camera::viewProjection(int& w, int& h, Vec4& viewport) const {
    w = screenWidth(const_cast<Camera*>(this)->runtime());
    h = screenHeight(const_cast<Camera*>(this)->runtime());
    // In pixels, but still measured from the bottom-left like rect_, so callers flip y against h
    // to reach top-left screen coordinates.
    viewport = Vec4(rect_.x * static_cast<float>(w), rect_.y * static_cast<float>(h), rect_.z * static_cast<float>(w),
                    rect_.w * static_cast<float>(h));
    return projectionMatrix(aspect(w, h)) * viewMatrix();
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    int w = 0, h = 0;
    Vec4 vp;
    const Vec4 clip = viewProjection(w, h, vp) * Vec4(world, 1);
    // Taken from the pose rather than from clip space, so z means the same in perspective and
    // orthographic views.
    const float distance = glm::dot(world - transform().position(), transform().forward());
    // In perspective, w is zero for a point in the plane through the eye, which has no screen
    // position. Points behind the camera have a negative w and still get x and y, mirrored, so
    // callers need to check the sign of z.
    if (std::abs(clip.w) < 1e-12f) return {0, 0, distance};
    const Vec3 ndc = Vec3(clip) / clip.w;
    const float x = vp.x + (ndc.x * 0.5f + 0.5f) * vp.z;
    const float yUp = vp.y + (ndc.y * 0.5f + 0.5f) * vp.w;
    return {x, static_cast<float>(h) - yUp, distance};
}

// The orthographic branch subtracts the depth the ray's origin already has: with the near plane at
// 0.3 and screen.z at 10, it moves 9.7 along forward.
Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Ray ray = screenPointToRay(Vec2(screen));
    const Vec3 eye = transform().position();
    const Vec3 forward = transform().forward();
    // z is measured along the view axis from the camera, not along the ray.
    if (orthographic_) return ray.origin + forward * (screen.z - glm::dot(ray.origin - eye, forward));
    // This is the cosine between ray and view axis. A ray 60 degrees off the axis has 0.5, so
    // reaching a depth of 10 takes 20 units along it.
    const float along = glm::dot(ray.direction, forward);
    return eye + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    int w = 0, h = 0;
    Vec4 vp;
    const Mat4 inv = glm::inverse(viewProjection(w, h, vp));
    // Reverses the viewport mapping of worldToScreenPoint() into -1..1: in a full viewport 800
    // pixels wide, x = 600 gives 0.5.
    const float nx = (screen.x - vp.x) / vp.z * 2 - 1;
    const float ny = ((static_cast<float>(h) - screen.y) - vp.y) / vp.w * 2 - 1;
    // Unprojects the same pixel on the near plane (z = -1) and the far plane (z = 1). The division
    // by w must come before the subtraction, and the ray starts on the near plane, not at the eye.
    Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
    a /= a.w;
    b /= b.w;
    return {Vec3(a), math::normalizeSafe(Vec3(b - a), transform().forward())};
}

void Camera::onEnable() {
    runtime().cameras_.push_back(this);
    // Remembered so that onDisable() unregisters from this same renderer, whatever the service
    // lookup would give by then.
    registeredWith_ = runtime().service<Renderer>();
    if (registeredWith_) registeredWith_->addCamera(*this);
}

void Camera::onDisable() {
    std::erase(runtime().cameras_, this);
    if (registeredWith_) registeredWith_->removeCamera(*this);
    registeredWith_ = nullptr;
}

}  // namespace taxi
