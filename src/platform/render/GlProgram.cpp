/*
 * Builds a GL program from a vertex and a fragment source on construction and deletes it on
 * destruction. The constructor sends both sources through compile, which adapts them with
 * shaderSourceFor to the kind of context, then links the results. program_ is set only after a
 * successful link, so it stays 0 after a failure, and the shared context_ keeps the GL function
 * table available for the destructor.
 */
#include "platform/render/GlProgram.h"

#include <string>

#include "common/Log.h"

namespace taxi {

GlProgram::GlProgram(std::shared_ptr<const detail::GlContext> context, std::string_view name, const char* vertex,
                     const char* fragment, Log& log)
    : context_(std::move(context)) {
    const GlApi& gl = context_->gl;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, log);
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        if (fs) gl.DeleteShader(fs);
        return;
    }
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    // Attribute bindings take effect at link time, so they must come before LinkProgram; vertex
    // data has to use the same slots, 0 to 3.
    gl.BindAttribLocation(p, 0, "aPos");
    gl.BindAttribLocation(p, 1, "aNormal");
    gl.BindAttribLocation(p, 2, "aUv");
    gl.BindAttribLocation(p, 3, "aColor");
    gl.LinkProgram(p);
    // The shaders are still attached, so GL only flags them here and frees them together with the
    // program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        gl.GetProgramInfoLog(p, sizeof info, nullptr, info);
        log.print("renderer: program ", name, " does not link: ", info);
        gl.DeleteProgram(p);
        return;
    }
    program_ = p;
}

GlProgram::~GlProgram() {
    if (program_) context_->gl.DeleteProgram(program_);
}

std::string shaderSourceFor(std::string_view source, bool es) {
    // Sources are written for desktop 3.3 core; ES 3.0 takes the same GLSL
    // with its own version line and default precisions.
    constexpr std::string_view kDesktop = "#version 330 core\n";
    if (!es || !source.starts_with(kDesktop)) return std::string(source);
    std::string out =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    out += source.substr(kDesktop.size());
    return out;
}

GLuint GlProgram::compile(GLenum type, const char* source, std::string_view name, Log& log) {
    const GlApi& gl = context_->gl;
    const GLuint s = gl.CreateShader(type);
    const std::string text = shaderSourceFor(source, context_->es);
    // The null length array below makes GL read up to the terminator, which a string_view alone
    // would not guarantee.
    const char* chars = text.c_str();
    gl.ShaderSource(s, 1, &chars, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        gl.GetShaderInfoLog(s, sizeof info, nullptr, info);
        log.print("renderer: shader ", name, " does not compile: ", info);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

void GlProgram::use() const { context_->gl.UseProgram(program_); }

GLint GlProgram::location(const char* uniform) const { return context_->gl.GetUniformLocation(program_, uniform); }

}  // namespace taxi
