// GlProgram: one linked GLSL program and its uniform locations (renderer internals).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/GlObjects.h"

namespace taxi {

class Log;

/// A shader source written for desktop GL 3.3 core ("#version 330 core"
/// first), as an OpenGL ES 3.0 context takes it when `es` is set.
[[nodiscard]] std::string shaderSourceFor(std::string_view source, bool es);

class GlProgram {
public:
    /// Compiles and links; invalid (with one log line) on failure.
    GlProgram(std::shared_ptr<const detail::GlContext> context, std::string_view name, const char* vertex,
              const char* fragment, Log& log);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    [[nodiscard]] bool valid() const { return program_ != 0; }
    void use() const;
    [[nodiscard]] GLint location(const char* uniform) const;

private:
    GLuint compile(GLenum type, const char* source, std::string_view name, Log& log);
    std::shared_ptr<const detail::GlContext> context_;
    GLuint program_ = 0;
};

}  // namespace taxi
