/*
 * Makes the city-wide materials and gathers static geometry by place and by material. Builders ask
 * a chunked mesh for the merged mesh at a ground point, ask that for a material's slot, and add
 * boxes or faces to the slot. Once the geometry is in, emit turns each chunk that holds something
 * into one scene object and drops the builder's copy. Two helpers add box colliders and the soft
 * dark patches laid on the ground.
 */
#include "content/CityParts.h"

#include <algorithm>

#include "content/CityPlan.h"
#include "content/CityTextures.h"
#include "content/DetailRange.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace taxi::city {

namespace {

std::shared_ptr<Material> textured(std::shared_ptr<Texture> texture, const char* name,
                                   const Color& c = colors::kWhite) {
    auto m = std::make_shared<Material>();
    m->setName(name);
    m->setMainTexture(std::move(texture));
    m->setColor(c);
    return m;
}

}  // namespace

// Builders share these pointers rather than making their own materials: a merged mesh tells
// materials apart by pointer, so an equal copy would cost another sub-mesh.
CityLook makeCityLook(AssetCache* cache, const Font* signFont) {
    CityLook look;
    for (int s = 0; s < facadeArt::kStyles; ++s) {
        auto& m = look.facades[static_cast<std::size_t>(s)];
        m = textured(cityTextures::facade(cache, s, signFont), "Facade");
        m->setTexture(Material::kEmissionMap, cityTextures::facadeLights(cache, s, signFont));
        // Glass takes most of a curtain wall; the others are mostly masonry.
        m->setFloat(Material::kGlossiness, s == 3 ? 0.8f : 0.3f);
        m->setFloat(Material::kReflectivity, s == 3 ? 0.45f : 0.12f);
    }
    look.roof = textured(cityTextures::roof(cache), "Roof");
    look.props = std::make_shared<Material>();
    look.props->setName("StreetProps");
    look.props->setFloat(Material::kGlossiness, 0.4f);
    look.lampGlass = std::make_shared<Material>();
    look.lampGlass->setName("LampGlass");
    look.lampGlass->setColor(rgb(0xfff3c4));
    look.lampPool = std::make_shared<Material>(Shader::find("Additive"));
    look.lampPool->setName("LampPool");
    look.lampPool->setMainTexture(cityTextures::lampPool(cache));
    look.signals = std::make_shared<Material>(Shader::find("Unlit"));
    look.signals->setName("Signals");
    look.leaves = std::make_shared<Material>(Shader::find("Cutout"));
    look.leaves->setName("Leaves");
    look.leaves->setMainTexture(cityTextures::leaves(cache));
    look.paving = textured(cityTextures::paving(cache), "Paving", rgb(0xd6d3cc));
    look.grass = textured(cityTextures::grass(cache), "Grass");
    look.asphalt = textured(cityTextures::asphalt(cache), "Asphalt");
    look.skyline = textured(cityTextures::skyline(cache), "Skyline");
    return look;
}

// The collider is centred between the corners and not turned here. `lo` must be the smaller corner
// on each axis, or the size comes out negative.
void addSolid(Runtime& rt, GameObject& parent, const char* name, const Vec3& lo, const Vec3& hi, bool terrain) {
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setPosition((lo + hi) * 0.5f);
    o.addComponent<BoxCollider>().setSize(hi - lo);
    if (terrain) o.setTag("Terrain");
}

// Four grid lines each way make nine faces. Only the four inner grid points are dark, so the
// middle face is evenly dark and the eight round it fade outwards. A darkness of 0.35 gives the
// inner points a grey of 0.65 and leaves the rim at 1. `tile` is a divisor and must not be 0.
void addSoftPatch(CityMesh& m, int sub, const Vec3& centre, const Vec2& inner, const Vec2& outer, float yaw,
                  float darkness, float tile) {
    const Quat q = math::euler(0, yaw, 0);
    const float xs[] = {-outer.x, -inner.x, inner.x, outer.x};
    const float zs[] = {-outer.y, -inner.y, inner.y, outer.y};
    auto at = [&](int i, int j) { return centre + q * Vec3(xs[i], 0, zs[j]); };
    auto shade = [&](int i, int j) {
        const bool in = i > 0 && i < 3 && j > 0 && j < 3;
        const float k = in ? 1 - darkness : 1;
        return Color(k, k, k, 1);
    };
    auto uv = [&](const Vec3& p) { return Vec2(p.x, p.z) / tile; };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const std::array<Vec3, 4> c = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            m.face(c, {uv(c[0]), uv(c[1]), uv(c[2]), uv(c[3])},
                   {shade(i, j), shade(i, j + 1), shade(i + 1, j + 1), shade(i + 1, j)}, math::kUp, sub);
        }
}

// The index in materials_ doubles as the sub-mesh index: mesh_ starts with no sub-mesh and both
// lists grow together here. Adding a sub-mesh directly through mesh() would shift them apart.
int MergedMesh::slot(const std::shared_ptr<Material>& material) {
    const auto it = std::find(materials_.begin(), materials_.end(), material);
    if (it != materials_.end()) return static_cast<int>(it - materials_.begin());
    materials_.push_back(material);
    return mesh_.addSubMesh();
}

GameObject* MergedMesh::emit(Runtime& rt, std::string name, GameObject* parent, bool castShadows) {
    if (mesh_.empty()) return nullptr;
    GameObject& o = rt.createObject(std::move(name), parent);
    auto built = mesh_.build();
    // Only drawn: once the renderer holds the arrays, this copy goes too.
    built->releaseAfterUpload();
    o.addComponent<MeshFilter>(std::move(built));
    // The built mesh holds its own arrays: the builder's copy goes now, not at the end of the city.
    mesh_ = CityMesh(0);
    auto& renderer = o.addComponent<MeshRenderer>();
    renderer.setMaterials(materials_);
    renderer.setCastShadows(castShadows);
    return &o;
}

// A count below 1 is raised to 1, so at() has a chunk to return. perSide_ must stay declared
// before chunks_, because it sizes that list.
ChunkedMesh::ChunkedMesh(int perSide)
    : perSide_(std::max(perSide, 1)), chunks_(static_cast<std::size_t>(perSide_ * perSide_)) {}

// Rows run along z, columns along x. With 4 chunks per side, the point (130, 260) gives column
// 1.04, cut to 1, and row 2.08, cut to 2, so chunk 2 * 4 + 1 = 9. Points outside the city are
// clamped into an edge chunk.
MergedMesh& ChunkedMesh::at(const Vec2& p) {
    auto cell = [&](float v) {
        return std::clamp(static_cast<int>(v / kSize * static_cast<float>(perSide_)), 0, perSide_ - 1);
    };
    return chunks_[static_cast<std::size_t>(cell(p.y) * perSide_ + cell(p.x))];
}

void ChunkedMesh::emit(Runtime& rt, const std::string& prefix, GameObject* parent, bool castShadows,
                       DetailRange* range) {
    const float side = kSize / static_cast<float>(perSide_);
    for (int j = 0; j < perSide_; ++j)
        for (int i = 0; i < perSide_; ++i) {
            GameObject* o = chunks_[static_cast<std::size_t>(j * perSide_ + i)].emit(
                rt, prefix + "_" + std::to_string(i) + "_" + std::to_string(j), parent, castShadows);
            if (!o || !range) continue;
            // The range gets the chunk's nominal square, not the bounds of its geometry: a box
            // filed by its centre may stick out past it.
            const Vec2 lo(static_cast<float>(i) * side, static_cast<float>(j) * side);
            range->items.push_back({o->getComponent<MeshRenderer>(), lo, lo + Vec2(side)});
        }
}

}  // namespace taxi::city
