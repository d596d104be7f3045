/*
 * Builds the sun's orthographic view and owns the depth texture drawn from it. resize() must
 * succeed first; begin() then clears the map and aims drawing at it, and bindTexture() hands it to
 * a shader that samples with depth comparison. Drawing and lookup have to use the same matrix, or
 * shadows land in the wrong place.
 */
#include "platform/render/ShadowMap.h"

#include <cmath>

namespace taxi {

Mat4 sunViewProjection(const Vec3& sunDirection, const Vec3& focus, float range, float depth, int size) {
    const Vec3 f = math::normalizeSafe(sunDirection, Vec3(0, -1, 0));
    // Any up that is not the sun's own direction will do.
    const Vec3 helper = std::abs(f.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 r = glm::normalize(glm::cross(helper, f));
    const Vec3 u = glm::cross(f, r);
    // The focus is snapped to whole texels, so shadow edges don't crawl as it moves: range 50 and
    // size 2000 give a texel of 0.05, and a focus at 12.34 along r becomes 12.30.
    const float texel = 2 * range / static_cast<float>(size > 0 ? size : 1);
    const float cx = std::floor(glm::dot(r, focus) / texel) * texel;
    const float cy = std::floor(glm::dot(u, focus) / texel) * texel;
    const float cz = glm::dot(f, focus);
    Mat4 m(1);
    m[0][0] = r.x / range, m[1][0] = r.y / range, m[2][0] = r.z / range, m[3][0] = -cx / range;
    m[0][1] = u.x / range, m[1][1] = u.y / range, m[2][1] = u.z / range, m[3][1] = -cy / range;
    // Half the depth lies before the focus and half behind it: with depth 400, a point 200 further
    // along the light lands at 1.
    const float zs = 2 / depth;
    m[0][2] = f.x * zs, m[1][2] = f.y * zs, m[2][2] = f.z * zs, m[3][2] = -cz * zs;
    return m;
}

ShadowMap::ShadowMap(std::shared_ptr<const detail::GlContext> context) : context_(std::move(context)) {}

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    const GlApi& gl = context_->gl;
    if (framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl.DeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::resize(int size) {
    if (size == size_ && framebuffer_) return true;
    release();
    if (size <= 0) return false;
    const GlApi& gl = context_->gl;
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits cover the 400 m of depth in 6 mm steps, finer than a texel
    // of the map spans; half the memory and bandwidth of 24 (held as 32).
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                  nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Linear filtering of the comparison gives a soft edge for free.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 (lit) where the tested depth is no farther than the stored one.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // No colour is attached, so colour drawing and reading must be off for the framebuffer to
    // count as complete.
    const GLenum none = GL_NONE;
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    size_ = size;
    return true;
}

// Leaves its framebuffer and viewport set; the caller must set both again before drawing
// elsewhere.
void ShadowMap::begin() const {
    const GlApi& gl = context_->gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.Viewport(0, 0, size_, size_);
    gl.Disable(GL_SCISSOR_TEST);
    // A clear obeys the depth mask, so with it off the old shadows would stay.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::bindTexture(int unit) const {
    const GlApi& gl = context_->gl;
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.ActiveTexture(GL_TEXTURE0);
}

}  // namespace taxi
