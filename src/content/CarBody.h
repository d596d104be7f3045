// Car bodies shaped in code: a skin lofted through cross-sections from the
// nose to the tail (rounded panels, sloped glass, wheel arches cut over the
// axles), tyres turned on a lathe and rounded boxes for bumpers, lamps,
// mirrors and signs. The parts gather in a MeshParts, which keeps sub-meshes,
// texture coordinates and vertex colours, and makes one Mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Mesh;

/// A mesh under construction.
class MeshParts {
public:
    explicit MeshParts(int subMeshes = 1) : tris_(static_cast<std::size_t>(subMeshes)) {}

    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c = colors::kWhite);
    /// A triangle, wound so that it faces `outward`.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward, int subMesh);
    /// A triangle already wound clockwise seen from the front.
    void wound(std::uint32_t a, std::uint32_t b, std::uint32_t c, int subMesh);
    /// Everything of `other`, moved by `m`, its sub-mesh i into `subMap[i]`
    /// (or `subMesh` for all when subMap is empty), coloured by `tint` and,
    /// with `uv` set, every vertex at that texture coordinate.
    void append(const MeshParts& other, const Mat4& m, int subMesh, const Color& tint = colors::kWhite,
                const Vec2* uv = nullptr);
    /// The triangles of `other`'s sub-mesh `from` (and the vertices they use)
    /// into `to`, moved by `m`, coloured `tint`, at texture coordinate `uv` when set.
    void appendSub(const MeshParts& other, int from, int to, const Mat4& m, const Color& tint,
                   const Vec2* uv = nullptr);
    /// Normals averaged over the faces that share each vertex.
    void smoothNormals();

    [[nodiscard]] int vertexCount() const { return static_cast<int>(v_.size()); }
    [[nodiscard]] int triangleCount() const;
    [[nodiscard]] std::shared_ptr<Mesh> build() const;

    std::vector<Vec3> v_, n_;
    std::vector<Vec2> uv_;
    std::vector<Color> c_;
    std::vector<std::vector<std::uint32_t>> tris_;
};

/// One cross-section of a body; the faces from it to the next take its flags.
struct BodyStation {
    float z;                 ///< along the car, m (forward +)
    float bottom;            ///< lower edge of the side skin
    float belt;              ///< shoulder: top of the side panels, foot of the glass
    float top;               ///< middle of the top surface (bonnet, roof, boot lid)
    float halfWidth;         ///< side panels
    float topHalfWidth;      ///< the glasshouse's half width at the roof line
    bool sideGlass = false;  ///< side windows up to the next station
    bool topGlass = false;   ///< windscreen or rear window up to the next station
    bool pillar = false;     ///< a black pillar between side windows
    bool topTrim = false;    ///< the top is dark trim (a pickup's bed cover)
};

/// Sub-meshes of a lofted body.
enum BodySub : int { kBodyPaint = 0, kBodyGlass = 1, kBodyTrim = 2 };

struct BodyPlan {
    std::vector<BodyStation> stations;  ///< nose first
    std::vector<float> axles;           ///< arches are cut over these z
    float axleHeight = 0.34f;
    float archRadius = 0.43f;
    float crown = 0.03f;  ///< the roof and bonnet rise this much toward the middle
    int archSteps = 8;    ///< sections round each arch
};

/// The lofted body with sub-meshes kBodyPaint, kBodyGlass and kBodyTrim.
/// Paint faces take u along the car and v by height (see paintV); the
/// windscreen maps onto u 0..0.5 of the glass texture, other glass onto 0.5..1.
[[nodiscard]] MeshParts loftBody(const BodyPlan& plan);

/// Texture v of the paint at a height on the side of a body whose skin
/// spans `bottom` to `belt`; the roof and bonnet take v above the side's.
[[nodiscard]] float paintV(float y, float bottom, float belt);

/// A box with rounded edges (`segments` per edge; 1: a bevel with smooth
/// normals; 0: a plain box with flat faces), centred on `centre`. All its
/// vertices take `uv`.
void roundedBox(MeshParts& out, const Vec3& centre, const Vec3& size, float radius, int segments, int subMesh,
                const Color& colour = colors::kWhite, const Vec2& uv = Vec2(0.5f));

/// Sub-meshes of a wheel.
enum WheelSub : int { kWheelTyre = 0, kWheelRim = 1 };

/// A tyre (kWheelTyre) with its rims (kWheelRim) on both faces, axle along x, centred on the origin.
/// Sidewalls and rims map a disc onto the square u 0..1, v 0..0.5 of the
/// texture; the tread wraps `treadRepeats` times along the rows v 0..treadV.
/// `simple`: a plain rim disc and a flat tread, for far and many cars.
[[nodiscard]] MeshParts wheelParts(float radius, float width, int segments, float treadV, float treadRepeats = 1,
                                   bool simple = false);

}  // namespace taxi
