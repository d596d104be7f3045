// Tyre skid marks: a ring of 600 mark points per wheel in a mesh of its own,
// laid after all frame updates where a grounded wheel slides, locks or spins.
#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

// Rows along the mark: tread lines (B) and soft edges (A) on white.
std::shared_ptr<Texture> treadTexture(const Color& a, const Color& b) {
    auto t = std::make_shared<Texture>(32, 32, colors::kWhite);
    for (int y = 0; y < 32; ++y) {
        const bool lineB = y == 6 || y == 7 || y == 15 || y == 16 || y == 24 || y == 25;
        const bool lineA = y == 0 || y == 1 || y == 30 || y == 31;
        if (!lineA && !lineB) continue;
        for (int x = 0; x < 32; ++x) t->setPixel(x, y, lineB ? b : a);
    }
    t->setMipmaps(false);
    t->apply();
    return t;
}

// The % operator keeps the sign of i, so n is added back: -1 in a ring of 8 becomes 7.
std::size_t wrap(long long i, std::size_t n) {
    const long long m = static_cast<long long>(n);
    return static_cast<std::size_t>(((i % m) + m) % m);
}

}  // namespace

// The wheels share one material, while each gets its own mesh, stored in rendSKDmarks; layMark
// draws nothing for a wheel without one.
void VehicleController::buildSkidMarks() {
    auto material = std::make_shared<Material>(skidMarksShader);
    material->setMainTexture(treadTexture({1, 1, 1, 0.15f}, {1, 1, 1, 0.6f}));
    material->setTexture("_NormalMap", treadTexture({0, 0, 0, 0.5f}, {0, 0, 0, 1}));
    material->setFloat("_NormFactor", 0.7f);
    material->setFloat("_Glossiness", 0);
    material->setFloat("_Metallic", 0);
    Color tint = _skidMarks.standardColor;
    tint.a = 0.9f;
    material->setColor(tint);

    // The meshes start at full size because layMark takes the ring length from them. With each
    // index at 0 the triangles have no area, so nothing shows until marks are laid.
    const std::vector<Vec3> zeros3(kSkidVertices, Vec3(0));
    const std::vector<Vec2> zeros2(kSkidVertices, Vec2(0));
    const std::vector<Color> zerosC(kSkidVertices, Color(0));
    const std::vector<std::uint32_t> zerosI(kSkidIndices, 0);
    for (WheelClassFree* w : wheels()) {
        GameObject& o =
            runtime().createObject("SkidMesh " + w->wheelCollider->gameObject().name() + " " + gameObject().name());
        auto mesh = std::make_shared<Mesh>();
        mesh->setVertices(zeros3);
        mesh->setNormals(zeros3);
        mesh->setUv(zeros2);
        mesh->setColors(zerosC);
        mesh->setTriangles(zerosI);
        mesh->markDynamic();
        o.addComponent<MeshFilter>(mesh);
        o.addComponent<MeshRenderer>(material).setCastShadows(false);
        w->rendSKDmarks = std::move(mesh);
    }
    vertices.reserve(kSkidVertices);
    normals.reserve(kSkidVertices);
    colors.reserve(kSkidVertices);
    uv.reserve(kSkidVertices);
    tris.reserve(kSkidIndices);
}

// generateSkidBool carries the strip from frame to frame: layMark reads last frame's value to
// decide between extending and starting anew, and its result becomes the next value.
void VehicleController::skidMarks() {
    const auto list = wheels();
    for (std::size_t i = 0; i < 4; ++i) {
        WheelClassFree& w = *list[i];
        if (!w.wheelCollider->isGrounded())
            w.generateSkidBool = false;
        else
            w.generateSkidBool = layMark(i);
    }
}

bool VehicleController::layMark(std::size_t index) {
    WheelClassFree& w = *wheels()[index];
    WheelCollider& wc = *w.wheelCollider;
    if (!w.rendSKDmarks || !wc.isGrounded() || !wc.getGroundHit(tempWheelHit_)) return false;
    const WheelHit& hit = tempWheelHit_;
    const float sensibility = _skidMarks.sensibility;

    // Where and how strongly.
    const Vec3 markPoint = w.wheelWorldPosition - wc.transform().up() * wc.radius() * vehicleScale;
    float strength = std::max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip));
    const float width = _skidMarks.standardBrandWidth * vehicleScale;
    const Vec3 d = math::normalizeSafe(ms_Rigidbody->velocity());
    // Half the mark's width as a vector, turned with the direction of travel. For a width of 0.3
    // it is 0.15 sideways when rolling straight, and 0.03 along the wheel when sliding fully
    // sideways.
    skidTemp = hit.sidewaysDir * width / 2.0f * glm::dot(d, hit.forwardDir) -
               hit.forwardDir * width * 0.1f * glm::dot(d, hit.sidewaysDir);
    const float rpm = wc.rpm();
    // With sensibility 2 the cases are: speed above 37.5 with the wheel under 1.5 rpm, speed below
    // 40 with forward slip above 0.6, and speed above 5 with the wheel under 5 rpm. A strength of
    // 10 gives the darkest mark.
    if ((gaugeSpeed > 75 / sensibility && std::fabs(rpm) < 3 / sensibility) ||
        (gaugeSpeed < math::clamp(sensibility, 1.0f, 3.0f) * 20 && std::fabs(hit.forwardSlip) > 1.2f / sensibility) ||
        (std::fabs(rpm) < 5 && gaugeSpeed > 5))
        strength = 10;
    // Too faint ends the strip; too close to the last point draws nothing.
    if (strength < 1 / sensibility) return false;
    const Vec3 gap = lastPoint[index] - markPoint - skidTemp;
    const float D = glm::dot(gap, gap);
    // D is a squared distance, so 0.1 means about 0.32. Returning true keeps the strip open, and
    // the next pair joins on to the last one laid.
    if (D < 0.1f && w.generateSkidBool) return true;

    // Work lists from the mesh (their storage is reused).
    Mesh& mesh = *w.rendSKDmarks;
    mesh.getVertices(vertices);
    mesh.getNormals(normals);
    mesh.getTriangles(tris);
    mesh.getColors(colors);
    mesh.getUv(uv);
    const std::size_t n = vertices.size(), nt = tris.size();

    // The next vertex pair of the ring.
    const long long r = (currentIndexes[index] + 2) % static_cast<long long>(n);
    const long long v = r + static_cast<long long>(n);
    currentIndexes[index] = static_cast<int>(v);
    const std::size_t v1 = wrap(v - 1, n), v2 = wrap(v - 2, n), v3 = wrap(v - 3, n), v4 = wrap(v - 4, n);
    const Vec3 shift = hit.sidewaysDir * w.skidMarkShift;
    // The small lift along the normal keeps the mark from flickering against the road surface.
    vertices[v1] = markPoint + hit.normal * 0.02f - skidTemp + shift;
    vertices[v2] = markPoint + hit.normal * 0.02f + skidTemp + shift;
    normals[v1] = normals[v2] = hit.normal;
    Color c = _skidMarks.standardColor;
    // Strength 0.5 gives an opacity of 0.45, and from 1 upward it stays at 0.9.
    c.a = math::clamp(math::clamp01(strength) * 0.9f, 0.01f, 1.0f);
    colors[v1] = colors[v2] = c;

    // Degenerate triangles ahead of the strip hide its oldest part.
    const long long t = 3 * v;
    const std::uint32_t hide = tris[wrap(t + 11, nt)];
    for (long long k = t; k <= t + 11; ++k) tris[wrap(k, nt)] = hide;
    // The quad from the previous pair to this one, or a fresh strip.
    if (w.generateSkidBool) {
        // Two triangles share the edge from v2 to v3 and close the gap between the pairs.
        const std::uint32_t quad[6] = {static_cast<std::uint32_t>(v2), static_cast<std::uint32_t>(v4),
                                       static_cast<std::uint32_t>(v3), static_cast<std::uint32_t>(v3),
                                       static_cast<std::uint32_t>(v1), static_cast<std::uint32_t>(v2)};
        for (int k = 0; k < 6; ++k) tris[wrap(t - 6 + k, nt)] = quad[k];
        // The texture runs on from the previous pair along the strip, while the 0 and 1 set at its
        // start stay across the width.
        uv[v1] = uv[v3] + Vec2(D * 0.01f, 0);
        uv[v2] = uv[v4] + Vec2(D * 0.01f, 0);
    } else {
        uv[v1] = {0, 0};
        uv[v2] = {0, 1};
    }
    // The mesh takes the ring's new state.
    lastPoint[index] = vertices[v1];
    mesh.setVertices(vertices);
    mesh.setNormals(normals);
    mesh.setTriangles(tris);
    mesh.setColors(colors);
    mesh.setUv(uv);
    // The bounds must follow the new points, or the renderer could cull marks that are in view.
    mesh.recalculateBounds();
    return true;
}

}  // namespace taxi
