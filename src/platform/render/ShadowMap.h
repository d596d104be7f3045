// ShadowMap: the sun's depth map over a square around the view (renderer
// internals). The square follows a focus point in whole texels, so shadows
// stand still while the camera moves instead of crawling along their edges.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/GlObjects.h"

namespace taxi {

/// World to the sun's clip space for a square of half side `range` around
/// `focus`, depth covering `depth` metres along the sun; the focus snaps to
/// the texel grid of a map `size` texels wide.
[[nodiscard]] Mat4 sunViewProjection(const Vec3& sunDirection, const Vec3& focus, float range, float depth, int size);

class ShadowMap {
public:
    explicit ShadowMap(std::shared_ptr<const detail::GlContext> context);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// (Re)makes the depth texture at `size` texels a side; false when the
    /// driver refuses the framebuffer (the renderer then draws no shadows).
    [[nodiscard]] bool resize(int size);
    [[nodiscard]] int size() const { return size_; }
    /// Binds the map's framebuffer and viewport and clears its depth.
    void begin() const;
    /// Binds the depth texture, with depth comparison, to a texture unit.
    void bindTexture(int unit) const;

private:
    void release();
    std::shared_ptr<const detail::GlContext> context_;
    GLuint framebuffer_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace taxi
