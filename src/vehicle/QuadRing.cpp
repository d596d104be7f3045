/*
 * Builds a mesh of a fixed number of separate quads, all with the same texture corners, puts it on
 * a new scene object and returns it with its vertices still to be placed.
 */
#include "vehicle/QuadRing.h"

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace taxi {

std::shared_ptr<Mesh> makeQuadRing(Runtime& runtime, const std::string& name, int quads, const std::array<Vec2, 4>& uv,
                                   std::shared_ptr<Material> material) {
    const auto n = static_cast<std::size_t>(quads);
    std::vector<Vec2> uvs(4 * n);
    std::vector<std::uint32_t> tris;
    tris.reserve(6 * n);
    for (std::uint32_t q = 0; q < n; ++q) {
        for (std::size_t k = 0; k < 4; ++k) uvs[4 * q + k] = uv[k];
        // Two triangles per quad; the second quad gets 4, 5, 6 and 6, 7, 4.
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) tris.push_back(4 * q + i);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->markDynamic();
    // All corners coincide, so nothing shows until positions are set.
    mesh->setVertices(std::vector<Vec3>(4 * n, Vec3(0)));
    mesh->setUv(uvs);
    mesh->setTriangles(tris);
    GameObject& o = runtime.createObject(name);
    o.addComponent<MeshFilter>(mesh);
    o.addComponent<MeshRenderer>(std::move(material)).setCastShadows(false);
    return mesh;
}

}  // namespace taxi
