// SceneTarget: the colour and depth framebuffer the 3D cameras draw into
// before the 2D layers (renderer internals): multisampled and resolved onto
// the window's buffer, or a plain colour texture that a post pass reads.
// Anti-aliasing that does not depend on the window's own format.
#pragma once

#include <memory>

#include "platform/render/GlObjects.h"

namespace taxi {

/// What a target holds: colour in 8 bits a channel or 10 (the scene's light,
/// which the final pass tone maps), and a depth buffer or none (post passes).
struct TargetFormat {
    bool wide = false;
    bool depth = true;
    bool operator==(const TargetFormat&) const = default;
};

class SceneTarget {
public:
    explicit SceneTarget(std::shared_ptr<const detail::GlContext> context);
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Makes the buffers at this size (kept when unchanged): multisampled with
    /// `samples` above 0, else a colour texture; false when the driver refuses them.
    [[nodiscard]] bool prepare(int width, int height, int samples, TargetFormat format = {});
    /// Binds the target for drawing.
    void bind() const;
    /// Resolves the samples into the window's buffer and binds that; false
    /// when the driver refused the resolve.
    [[nodiscard]] bool resolveToWindow() const;
    /// Resolves the samples into another target's colour and binds nothing.
    [[nodiscard]] bool resolveInto(const SceneTarget& other) const;
    /// Copies the window's colour buffer into this target.
    void copyFromWindow() const;
    /// Binds the colour texture (not multisampled targets) to a texture unit.
    void bindColourTexture(int unit) const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    void release();
    std::shared_ptr<const detail::GlContext> context_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
    TargetFormat format_;
};

}  // namespace taxi
