// GlApi: the OpenGL functions the renderer uses, loaded through
// SDL_GL_GetProcAddress once a context is current. No loader library: the
// list below is the whole surface the renderer touches, and every entry is in
// both OpenGL 3.3 core and OpenGL ES 3.0.
#pragma once

#include <GL/glcorearb.h>

namespace taxi {

// X-macro list: function name without the gl prefix, pointer type.
#define TAXI_GL_FUNCTIONS(X)                                                   \
    X(GetString, PFNGLGETSTRINGPROC)                                           \
    X(GetStringi, PFNGLGETSTRINGIPROC)                                         \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                                       \
    X(GetError, PFNGLGETERRORPROC)                                             \
    X(Viewport, PFNGLVIEWPORTPROC)                                             \
    X(Scissor, PFNGLSCISSORPROC)                                               \
    X(Enable, PFNGLENABLEPROC)                                                 \
    X(Disable, PFNGLDISABLEPROC)                                               \
    X(ClearColor, PFNGLCLEARCOLORPROC)                                         \
    X(Clear, PFNGLCLEARPROC)                                                   \
    X(BlendFunc, PFNGLBLENDFUNCPROC)                                           \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                           \
    X(DepthMask, PFNGLDEPTHMASKPROC)                                           \
    X(DepthFunc, PFNGLDEPTHFUNCPROC)                                           \
    X(CullFace, PFNGLCULLFACEPROC)                                             \
    X(FrontFace, PFNGLFRONTFACEPROC)                                           \
    X(ColorMask, PFNGLCOLORMASKPROC)                                           \
    X(GenTextures, PFNGLGENTEXTURESPROC)                                       \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                                 \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                                       \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                         \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                                   \
    X(TexParameterf, PFNGLTEXPARAMETERFPROC)                                   \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                 \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                   \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                                       \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                         \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                         \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                   \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                         \
    X(BufferData, PFNGLBUFFERDATAPROC)                                         \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                                   \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                               \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                         \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                               \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)               \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                       \
    X(DrawElements, PFNGLDRAWELEMENTSPROC)                                     \
    X(DrawArrays, PFNGLDRAWARRAYSPROC)                                         \
    X(CreateShader, PFNGLCREATESHADERPROC)                                     \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                     \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                                   \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                       \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                             \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                     \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                   \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                     \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                       \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                     \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                           \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                   \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                         \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                         \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                         \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                           \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                           \
    X(Uniform2f, PFNGLUNIFORM2FPROC)                                           \
    X(Uniform3fv, PFNGLUNIFORM3FVPROC)                                         \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC)                                         \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                             \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                             \
    X(Finish, PFNGLFINISHPROC)                                                 \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC)                                   \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                               \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                         \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                               \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                     \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)               \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                 \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                             \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                       \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                             \
    X(RenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                               \
    X(DrawBuffers, PFNGLDRAWBUFFERSPROC)                                       \
    X(ReadBuffer, PFNGLREADBUFFERPROC)                                         \
    X(FenceSync, PFNGLFENCESYNCPROC)                                           \
    X(ClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                 \
    X(DeleteSync, PFNGLDELETESYNCPROC)

/// One table of GL entry points per context.
struct GlApi {
// Turns each list entry into a member: X(Clear, PFNGLCLEARPROC) declares a pointer named Clear of
// that type, so calls read gl.Clear(...). load() expands the same list with a macro of its own, so
// one new line in the list both declares and loads a function. The name must be the GL name
// without its prefix, since load() puts gl in front to find it. The type must match that function,
// because load() casts the address with reinterpret_cast and the compiler will not report a
// mismatch. The entries have no separators, so the semicolon belongs in this macro.
#define TAXI_GL_MEMBER(name, type) type name = nullptr;
    // The pointers start null and must not be called until load() has returned true. load() goes
    // through them in list order and stops at the first function it cannot find: on a fresh table,
    // if GenTextures is absent, ColorMask is already set while DeleteTextures is still null. The
    // order therefore also decides which name is reported when several are absent. The members are
    // plain pointers, so a copy of the table shares the same addresses and destroying one releases
    // nothing in GL. The destructors of GpuTexture and GpuMesh call through the table inside their
    // GlContext, so it has to stay filled for as long as that context object lives.
    TAXI_GL_FUNCTIONS(TAXI_GL_MEMBER)
#undef TAXI_GL_MEMBER

    /// Loads every entry point from the current context; false (and the
    /// first missing name in `missing`) when one is absent.
    [[nodiscard]] bool load(const char** missing);
};

}  // namespace taxi
