// PostProcess: the full-screen passes between the cameras and the 2D layers
// (renderer internals): edge smoothing, glow, the colour grade and motion
// blur, drawn from the scene target (linear light, halved) onto the window in
// one final pass that also tone maps.
#pragma once

#include <memory>

#include "platform/render/GlObjects.h"
#include "platform/render/SceneTarget.h"

namespace taxi {

class ColorCorrection;
class GlowEffect;
class GlProgram;
class Log;
class MotionBlur;

/// What the final pass does this frame; effects are null when off.
struct PostSettings {
    bool smoothEdges = false;
    const ColorCorrection* grade = nullptr;
    const GlowEffect* glow = nullptr;
    const MotionBlur* blur = nullptr;
    float exposure = 1;  ///< scales the scene's light before tone mapping
    [[nodiscard]] bool any() const { return smoothEdges || grade || glow || blur; }
};

class PostProcess {
public:
    PostProcess(std::shared_ptr<const detail::GlContext> context, Log& log);
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    [[nodiscard]] bool valid() const;
    /// Draws the (single-sampled) scene target onto the window; returns the
    /// full-screen passes it took.
    int draw(const SceneTarget& scene, const PostSettings& settings);

private:
    void fullScreen() const;
    int drawGlow(const SceneTarget& scene, const GlowEffect& glow);

    std::shared_ptr<const detail::GlContext> context_;
    std::unique_ptr<GlProgram> final_, bright_, blur_;
    GLint fScene = -1, fGlowTex = -1, fHistory = -1, fTexel = -1, fSmooth = -1, fGlow = -1, fGrade = -1, fGradeOn = -1,
          fBlur = -1, fExposure = -1;
    GLint bScene = -1, bThreshold = -1, bTexel = -1, uSource = -1, uStep = -1;
    GLuint vao_ = 0, vbo_ = 0;
    SceneTarget glowA_, glowB_, history_;
    bool historyValid_ = false;
};

}  // namespace taxi
