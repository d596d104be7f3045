/*
 * Makes, binds and copies an off-screen framebuffer for the scene. prepare() must succeed before
 * the rest is used: it builds multisampled renderbuffers or a colour texture, keeps them while
 * nothing changes and drops them on failure. After bind() and drawing, the picture leaves through
 * a resolve, or through bindColourTexture() for a later pass to read. The shared context keeps the
 * GL functions at hand until the destructor has released the buffers.
 */
#include "platform/render/SceneTarget.h"

namespace taxi {

SceneTarget::SceneTarget(std::shared_ptr<const detail::GlContext> context) : context_(std::move(context)) {}

SceneTarget::~SceneTarget() { release(); }

void SceneTarget::release() {
    const GlApi& gl = context_->gl;
    if (framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
    if (colour_) gl.DeleteRenderbuffers(1, &colour_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    if (texture_) gl.DeleteTextures(1, &texture_);
    framebuffer_ = colour_ = depth_ = texture_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

bool SceneTarget::prepare(int width, int height, int samples, TargetFormat format) {
    // An unchanged target returns here without touching any GL binding, while a rebuild ends with
    // the window's framebuffer bound, so bind() must follow in both cases.
    if (framebuffer_ && width == width_ && height == height_ && samples == samples_ && format == format_) return true;
    release();
    if (width <= 0 || height <= 0 || samples < 0) return false;
    const GlApi& gl = context_->gl;
    const GLenum colourFormat = format.wide ? GL_RGB10_A2 : GL_RGBA8;
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (samples > 0) {
        gl.GenRenderbuffers(1, &colour_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, colour_);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    } else {
        gl.GenTextures(1, &texture_);
        gl.BindTexture(GL_TEXTURE_2D, texture_);
        if (format.wide)
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB10_A2, width, height, 0, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV,
                          nullptr);
        else
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    }
    if (format.depth) {
        gl.GenRenderbuffers(1, &depth_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
        // With 0 samples this makes plain storage, so the depth buffer's sample count matches the
        // colour texture's; a mismatch would leave the framebuffer incomplete.
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Leaves no framebuffer behind, so the next prepare() tries again even at the same size.
        release();
        return false;
    }
    width_ = width, height_ = height, samples_ = samples;
    format_ = format;
    return true;
}

void SceneTarget::bind() const { context_->gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

namespace {

// One colour blit between framebuffers of the same size; false on a GL error.
bool blit(const GlApi& gl, GLuint from, GLuint to, int width, int height) {
    // Clears errors left by earlier calls, so the last check reports on this blit alone.
    while (gl.GetError() != GL_NO_ERROR) {}
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Scissoring would clip the blit. It stays off afterwards, so a caller that needs it must turn
    // it on again.
    gl.Disable(GL_SCISSOR_TEST);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl.GetError() == GL_NO_ERROR;
}

}  // namespace

bool SceneTarget::resolveToWindow() const { return blit(context_->gl, framebuffer_, 0, width_, height_); }

// Uses this target's size for both sides, so the other must be prepared at the same one.
bool SceneTarget::resolveInto(const SceneTarget& other) const {
    return blit(context_->gl, framebuffer_, other.framebuffer_, width_, height_);
}

void SceneTarget::copyFromWindow() const { (void)blit(context_->gl, 0, framebuffer_, width_, height_); }

void SceneTarget::bindColourTexture(int unit) const {
    const GlApi& gl = context_->gl;
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // Back to unit 0, so that a later BindTexture, such as the one in prepare(), doesn't replace a
    // texture set on a higher unit.
    gl.ActiveTexture(GL_TEXTURE0);
}

}  // namespace taxi
