// What the city's builders share: the city-wide materials and merged static
// meshes (one sub-mesh per material), split into square chunks so cameras
// still leave out what they do not see.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/CityFacadeArt.h"
#include "content/CityMesh.h"

namespace taxi {

class AssetCache;
class Font;
class DetailRange;
class GameObject;
class Material;
class Runtime;

namespace city {

struct CityLook {
    std::array<std::shared_ptr<Material>, facadeArt::kStyles> facades;
    std::shared_ptr<Material> roof;       ///< roofs, parapets, tanks (felt texture, vertex colours)
    std::shared_ptr<Material> props;      ///< lamps, lights, benches, awnings (vertex colours only)
    std::shared_ptr<Material> lampGlass;  ///< lamp heads: they glow at night
    std::shared_ptr<Material> lampPool;   ///< the light a lamp throws on the ground (added, at night only)
    std::shared_ptr<Material> signals;    ///< traffic lights' lit lenses: their own colour, day and night
    std::shared_ptr<Material> leaves;     ///< tree cards (alpha tested)
    std::shared_ptr<Material> paving, grass, asphalt, skyline;
};

/// The city's materials; the shop signs carry words in `signFont` when there is one.
[[nodiscard]] CityLook makeCityLook(AssetCache* cache, const Font* signFont = nullptr);

/// A static box collider between two corners, a child of `parent`; tagged
/// "Terrain" when it is ground the traffic's sensors should not see.
void addSolid(Runtime& runtime, GameObject& parent, const char* name, const Vec3& lo, const Vec3& hi, bool terrain);

/// A soft dark patch on the ground: an inner rectangle at `darkness` fading to
/// nothing at the outer one, turned about y by `yawDegrees`; uv from world x, z
/// divided by `tile` so it matches the ground beneath.
void addSoftPatch(CityMesh& m, int subMesh, const Vec3& centre, const Vec2& inner, const Vec2& outer, float yawDegrees,
                  float darkness, float tile);

/// One mesh with a sub-mesh per material.
class MergedMesh {
public:
    /// The sub-mesh drawn with the material (made on first use).
    int slot(const std::shared_ptr<Material>& material);
    [[nodiscard]] CityMesh& mesh() { return mesh_; }
    [[nodiscard]] bool empty() const { return mesh_.empty(); }
    /// A scene object drawing the mesh (null when empty); the mesh is emptied.
    GameObject* emit(Runtime& runtime, std::string name, GameObject* parent, bool castShadows);

private:
    CityMesh mesh_{0};
    std::vector<std::shared_ptr<Material>> materials_;
};

/// The city's square cut into perSide × perSide merged meshes.
class ChunkedMesh {
public:
    explicit ChunkedMesh(int perSide);
    /// The chunk holding a ground point.
    [[nodiscard]] MergedMesh& at(const Vec2& p);
    /// One object per chunk, named prefix_i_j; with a range, drawn only near the camera.
    void emit(Runtime& runtime, const std::string& prefix, GameObject* parent, bool castShadows,
              DetailRange* range = nullptr);

private:
    int perSide_;
    std::vector<MergedMesh> chunks_;
};

}  // namespace city
}  // namespace taxi
