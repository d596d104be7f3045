// GPU copies of textures and meshes, owned by the CPU-side objects and freed
// with them while their context lives. Renderer internals.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/GlApi.h"

namespace taxi::detail {

/// A GL context's entry points; shared so GPU objects can tell whether the
/// context that made them is still alive when they go.
struct GlContext {
    GlApi gl;
    bool es = false;          ///< OpenGL ES 3.0 rather than desktop 3.3 core: shaders take the ES header
    float maxAnisotropy = 0;  ///< 0 without the anisotropic filtering extension
    bool software = false;    ///< a CPU rasteriser (llvmpipe, softpipe)
};

struct GpuTexture {
    std::weak_ptr<const GlContext> context;
    GLuint name = 0;
    std::uint32_t version = 0;
    GLint minFilter = 0;  ///< as last set, with the anisotropy below
    float anisotropy = 0;
    GpuTexture() = default;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    ~GpuTexture() {
        if (auto c = context.lock(); c && name) c->gl.DeleteTextures(1, &name);
    }
};

struct GpuMesh {
    std::weak_ptr<const GlContext> context;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::size_t vertexCapacity = 0, indexCapacity = 0;
    GLenum indexType = GL_UNSIGNED_INT;  ///< 16-bit indices while the vertices fit them
    std::uint32_t indexSize = 4;
    std::uint32_t version = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // per sub-mesh: first index, count
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh() {
        auto c = context.lock();
        if (!c) return;
        if (vao) c->gl.DeleteVertexArrays(1, &vao);
        if (vbo) c->gl.DeleteBuffers(1, &vbo);
        if (ebo) c->gl.DeleteBuffers(1, &ebo);
    }
};

}  // namespace taxi::detail
