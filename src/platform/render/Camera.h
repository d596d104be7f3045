// Camera: draws the scene from its object's pose. Perspective (vertical field
// of view) or orthographic; near and far clip planes; cameras draw in
// ascending depth, each into its viewport rectangle. Screen points are pixels
// with (0, 0) at the top-left corner of the frame, y growing downward.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Renderer;
class Runtime;

enum class ClearFlags {
    Sky,         ///< clear to a sky gradient (background colour at the top)
    SolidColor,  ///< clear to the background colour
    DepthOnly,   ///< keep what earlier cameras drew, clear depth
    Nothing,
};

/// A ray from an origin along a unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    /// The camera that draws the player's view: the first enabled camera on an
    /// active object tagged "MainCamera"; null when there is none.
    [[nodiscard]] static Camera* main(const Runtime& runtime);

    /// Vertical field of view, degrees.
    /// Vertical field of view in degrees of a landscape or square view.
    [[nodiscard]] float fieldOfView() const { return fov_; }
    /// The vertical field of view drawn at an aspect: the field of view, or
    /// in a portrait view (aspect below 1) wider, so that the view is as wide
    /// as a square one, up to kMaxPortraitFieldOfView.
    [[nodiscard]] float verticalFieldOfView(float aspect) const;
    static constexpr float kMaxPortraitFieldOfView = 110;
    void setFieldOfView(float degrees) { fov_ = math::clamp(degrees, 1.0f, 179.0f); }
    [[nodiscard]] float nearClipPlane() const { return near_; }
    void setNearClipPlane(float metres) { near_ = metres > 1e-4f ? metres : 1e-4f; }
    [[nodiscard]] float farClipPlane() const { return far_; }
    void setFarClipPlane(float metres) { far_ = metres; }
    /// Draw order: lower depth draws first.
    [[nodiscard]] float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    [[nodiscard]] bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    /// Half the view height in world units (orthographic).
    [[nodiscard]] float orthographicSize() const { return orthoSize_; }
    void setOrthographicSize(float s) { orthoSize_ = s; }
    [[nodiscard]] ClearFlags clearFlags() const { return clear_; }
    void setClearFlags(ClearFlags f) { clear_ = f; }
    [[nodiscard]] const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }
    /// Layers drawn: bit n for layer n.
    [[nodiscard]] std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    /// Viewport in 0..1 of the frame: x, y from the bottom-left, width, height.
    [[nodiscard]] const Vec4& rect() const { return rect_; }
    void setRect(const Vec4& r) { rect_ = r; }

    /// Width over height of the viewport in a frame of the given size.
    [[nodiscard]] float aspect(int frameWidth, int frameHeight) const;
    /// World to GL eye space (the z flip from our left-handed axes lives here).
    [[nodiscard]] Mat4 viewMatrix() const;
    [[nodiscard]] Mat4 projectionMatrix(float aspect) const;

    /// World point to screen pixels of the runtime's frame; z is the distance
    /// in front of the camera (negative behind it).
    [[nodiscard]] Vec3 worldToScreenPoint(const Vec3& world) const;
    /// Screen pixels and a distance in front of the camera to a world point.
    [[nodiscard]] Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// The ray from the camera through a screen point.
    [[nodiscard]] Ray screenPointToRay(const Vec2& screen) const;

    void onEnable() final;
    void onDisable() final;

private:
    [[nodiscard]] Mat4 viewProjection(int& w, int& h, Vec4& viewport) const;

    float fov_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    float depth_ = 0;
    bool orthographic_ = false;
    float orthoSize_ = 5;
    ClearFlags clear_ = ClearFlags::Sky;
    Color background_ = rgb(0x6fa8dc);
    std::uint32_t cullingMask_ = 0xffffffffu;
    Vec4 rect_{0, 0, 1, 1};
    Renderer* registeredWith_ = nullptr;
};

}  // namespace taxi
