/*
 * Turns the half-scaled linear scene into the window's picture in at most four full-screen draws.
 * With glow on, drawGlow first fills a quarter-size target with the blurred bright parts; the
 * final pass then reads the scene, that glow and the last kept frame from texture units 0, 1 and
 * 2. With motion blur on, the finished window is copied into history_ for the next call. The
 * constructor builds the three programs and one triangle that all passes share, and valid() must
 * be true before anything is drawn.
 */
#include "platform/render/PostProcess.h"

#include <algorithm>

#include "platform/render/GlProgram.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/SceneShaders.h"

namespace taxi {

namespace {

// Positions are already in clip space. The mapping takes -1 to 0 and 1 to 1, so the part of the
// triangle inside the window gets exactly the 0 to 1 range of the texture.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
out vec2 vUv;
void main() {
    vUv = aPos.xy * 0.5 + 0.5;
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

// Edge smoothing from luma: where the neighbourhood's contrast is high, blend
// along the edge's direction (the well-known fast approximate method). Then
// glow, exposure and tone mapping (the scene target holds linear light
// halved), the grade and the blend with the previous frame.
const char* kFinalHead = R"(#version 330 core
in vec2 vUv;
uniform float uExposure;
uniform sampler2D uScene;
uniform sampler2D uGlowTex;
uniform sampler2D uHistory;
uniform vec2 uTexel;
uniform int uSmooth;
uniform float uGlow;
uniform int uGradeOn;
uniform vec3 uGrade;
uniform float uBlur;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 smoothed() {
    vec3 m = texture(uScene, vUv).rgb;
    if (uSmooth == 0) return m;
    float lNW = luma(texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lNE = luma(texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lSW = luma(texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lSE = luma(texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) return m;
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    return lB < lMin || lB > lMax ? a : b;
}
)";
// Scene and glow samples are doubled to undo the halving before exposure is applied. The grade
// works on tone-mapped colour: contrast pivots on 0.5, so a contrast of 1.2 takes 0.75 to 0.8, and
// warmth raises red by the share it takes from blue. Clamping comes before the blend because the
// previous frame was read back from the window and is in that same range.
const char* kFinalMain = R"(
void main() {
    vec3 c = smoothed() * 2.0;
    if (uGlow > 0.0) c += texture(uGlowTex, vUv).rgb * (2.0 * uGlow);
    c = toneMap(c * uExposure);
    if (uGradeOn == 1) {
        c = mix(vec3(luma(c)), c, uGrade.x);
        c = (c - 0.5) * uGrade.y + 0.5;
        c *= vec3(1.0 + uGrade.z, 1.0, 1.0 - uGrade.z);
    }
    c = clamp(c, 0.0, 1.0);
    if (uBlur > 0.0) c = mix(c, texture(uHistory, vUv).rgb, uBlur);
    fragColor = vec4(c, 1.0);
}
)";

// Quarter size: what is brighter than the threshold, the rest black; both
// halved like the scene. Four taps, one per pixel of the quarter's block.
const char* kBright = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uThreshold;
uniform vec2 uTexel;
out vec4 fragColor;
vec3 bright(vec2 at) {
    vec3 c = texture(uScene, at).rgb * 2.0;
    float peak = max(c.r, max(c.g, c.b));
    return c * smoothstep(uThreshold, uThreshold + 0.15, peak);
}
void main() {
    vec3 c = 0.25 * (bright(vUv + vec2(-1.0, -1.0) * uTexel) + bright(vUv + vec2(1.0, -1.0) * uTexel) +
                     bright(vUv + vec2(-1.0, 1.0) * uTexel) + bright(vUv + vec2(1.0, 1.0) * uTexel));
    fragColor = vec4(c * 0.5, 1.0);
}
)";

// Nine-tap Gaussian in five fetches (linear filtering between taps), along uStep.
const char* kBlur = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.227027;
    c += (texture(uSource, vUv + uStep * 1.384615).rgb + texture(uSource, vUv - uStep * 1.384615).rgb) * 0.316216;
    c += (texture(uSource, vUv + uStep * 3.230769).rgb + texture(uSource, vUv - uStep * 3.230769).rgb) * 0.070270;
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

PostProcess::PostProcess(std::shared_ptr<const detail::GlContext> context, Log& log)
    : context_(context), glowA_(context), glowB_(context), history_(context) {
    // The tone curve goes in the middle: the #version line in the head has to come first, and
    // toneMap has to be declared before main calls it.
    const std::string final = std::string(kFinalHead) + sceneShaders::toneCurve() + kFinalMain;
    final_ = std::make_unique<GlProgram>(context_, "post", kVertex, final.c_str(), log);
    bright_ = std::make_unique<GlProgram>(context_, "glow bright", kVertex, kBright, log);
    blur_ = std::make_unique<GlProgram>(context_, "glow blur", kVertex, kBlur, log);
    // Leaving here keeps the locations at -1 and both buffer names at 0, which is what the
    // destructor tests before deleting.
    if (!valid()) return;
    fScene = final_->location("uScene");
    fGlowTex = final_->location("uGlowTex");
    fHistory = final_->location("uHistory");
    fTexel = final_->location("uTexel");
    fSmooth = final_->location("uSmooth");
    fGlow = final_->location("uGlow");
    fGrade = final_->location("uGrade");
    fGradeOn = final_->location("uGradeOn");
    fBlur = final_->location("uBlur");
    fExposure = final_->location("uExposure");
    bTexel = bright_->location("uTexel");
    bScene = bright_->location("uScene");
    bThreshold = bright_->location("uThreshold");
    uSource = blur_->location("uSource");
    uStep = blur_->location("uStep");
    const GlApi& gl = context_->gl;
    // One triangle reaching to 3 covers the whole -1 to 1 square, and the excess is clipped.
    // Unlike two triangles, it has no diagonal seam across the picture.
    const float tri[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    gl.BindVertexArray(0);
}

PostProcess::~PostProcess() {
    const GlApi& gl = context_->gl;
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
}

bool PostProcess::valid() const { return final_->valid() && bright_->valid() && blur_->valid(); }

// Draws with whatever program, target, viewport and textures the caller has set. The vertex array
// stays bound afterwards; draw() unbinds it once at its end.
void PostProcess::fullScreen() const {
    const GlApi& gl = context_->gl;
    gl.BindVertexArray(vao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

// Leaves the finished glow in glowA_ and returns the passes drawn: 3, or 0 when a target could not
// be prepared, in which case nothing is drawn and the caller goes on without glow.
int PostProcess::drawGlow(const SceneTarget& scene, const GlowEffect& glow) {
    const GlApi& gl = context_->gl;
    // A 1280 × 720 scene gives 320 × 180. The lower limit of 1 matters for sides under 4 pixels,
    // where the division gives 0.
    const int w = std::max(1, scene.width() / 4), h = std::max(1, scene.height() / 4);
    constexpr TargetFormat kColourOnly{false, false};
    if (!glowA_.prepare(w, h, 0, kColourOnly) || !glowB_.prepare(w, h, 0, kColourOnly)) return 0;
    gl.Viewport(0, 0, w, h);
    glowA_.bind();
    bright_->use();
    scene.bindColourTexture(0);
    gl.Uniform1i(bScene, 0);
    gl.Uniform1f(bThreshold, glow.threshold);
    // Offsets are in pixels of the full-size scene, not of the quarter target, so the four taps
    // stay within the block that one glow pixel covers.
    gl.Uniform2f(bTexel, 1.0f / static_cast<float>(scene.width()), 1.0f / static_cast<float>(scene.height()));
    fullScreen();
    blur_->use();
    // Set once for both blur passes, since a uniform keeps its value in the program; only the step
    // and the bound texture change.
    gl.Uniform1i(uSource, 0);
    // A texture must not be read while it is being drawn to, so the blur goes across from A to B
    // and then down from B back to A. Splitting it this way costs 5 + 5 fetches a pixel where a
    // square kernel would need far more.
    glowB_.bind();
    glowA_.bindColourTexture(0);
    gl.Uniform2f(uStep, 1.0f / static_cast<float>(w), 0);
    fullScreen();
    glowA_.bind();
    glowB_.bindColourTexture(0);
    gl.Uniform2f(uStep, 0, 1.0f / static_cast<float>(h));
    fullScreen();
    return 3;
}

// Glow has to come first, because it binds its own targets and sets a smaller viewport. The final
// pass then sets up the window, and the copy for the next frame is taken last.
int PostProcess::draw(const SceneTarget& scene, const PostSettings& settings) {
    const GlApi& gl = context_->gl;
    const int width = scene.width(), height = scene.height();
    // Any of these left on from the scene could cut away, hide or mix the full-screen triangle.
    // They are not turned back on here, so code that draws afterwards sets what it needs.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    int passes = settings.glow ? drawGlow(scene, *settings.glow) : 0;
    const bool glowReady = passes > 0;

    // Framebuffer 0 is the window. The viewport is set again because the glow passes may have left
    // it at a quarter of the size.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, width, height);
    final_->use();
    scene.bindColourTexture(0);
    gl.Uniform1i(fScene, 0);
    // A unit whose effect is off gets no texture: the shadow map left there
    // would not match a colour sampler, and WebGL drops such a draw.
    const auto unbind = [&gl](GLenum unit) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.ActiveTexture(GL_TEXTURE0);
    };
    if (glowReady)
        glowA_.bindColourTexture(1);
    else
        unbind(1);
    gl.Uniform1i(fGlowTex, 1);
    // glowReady implies that settings.glow is not null, as only drawGlow can have raised passes
    // above 0. An intensity of 0 makes the shader skip the glow texture.
    gl.Uniform1f(fGlow, glowReady ? settings.glow->intensity : 0.0f);
    gl.Uniform2f(fTexel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    gl.Uniform1i(fSmooth, settings.smoothEdges ? 1 : 0);
    gl.Uniform1f(fExposure, settings.exposure);
    gl.Uniform1i(fGradeOn, settings.grade ? 1 : 0);
    // Without a grade uGrade keeps its last value, which does no harm because uGradeOn is 0 and
    // the shader does not read it.
    if (settings.grade) {
        const float grade[3] = {settings.grade->saturation, settings.grade->contrast, settings.grade->warmth};
        gl.Uniform3fv(fGrade, 1, grade);
    }
    // The previous frame is only there once one was kept at this size.
    const bool blurReady = settings.blur && historyValid_ && history_.width() == width && history_.height() == height;
    if (blurReady)
        history_.bindColourTexture(2);
    else
        unbind(2);
    gl.Uniform1i(fHistory, 2);
    // The amount is the weight of the old picture. The limit of 0.9 leaves each new frame at least
    // a tenth, so the image cannot freeze.
    gl.Uniform1f(fBlur, blurReady ? std::clamp(settings.blur->blurAmount, 0.0f, 0.9f) : 0.0f);
    fullScreen();
    ++passes;

    // The copy is taken after the blend, so it already holds traces of earlier frames: at an
    // amount of 0.5 a frame's share falls to 0.5, 0.25, then 0.125. If the target cannot be
    // prepared, the next frame is drawn without blur.
    if (settings.blur) {
        historyValid_ = history_.prepare(width, height, 0, TargetFormat{false, false});
        if (historyValid_) history_.copyFromWindow();
    } else {
        // Forgetting the kept frame stops a stale picture from being blended in when blur is
        // turned on again.
        historyValid_ = false;
    }
    gl.BindVertexArray(0);
    return passes;
}

}  // namespace taxi
