// Skidmarks_new: a stand-alone skid-mark layer. Callers add mark sections
// (position, normal, intensity, width, the section they continue); after
// all frame updates the component rebuilds its object's mesh from the last
// `maxMarks` sections, the older half fading out. Needs a mesh filter on its
// object. Not used by the vehicle controller, which lays its own marks.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Mesh;

class Skidmarks_new : public Component {
public:
    struct MarkSection {
        Vec3 pos{0}, normal{0};
        Vec4 tangent{0};
        Vec3 posl{0}, posr{0};
        float intensity = 0;
        int lastIndex = -1;
    };

    int maxMarks = 1024;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;  ///< kept for the scene; not read

    int numMarks = 0;
    bool updated = false;
    std::vector<MarkSection> skidmarks;

    /// Adds a section continuing `lastIndex` (−1: a new strip); returns its
    /// index, or −1 (and adds nothing) for a negative intensity.
    int AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, float width, int lastIndex);

    /// The fade of a section by its `lastIndex`: 0 at maxMarks sections ago, 1 from half that.
    [[nodiscard]] float fade(int lastIndex) const;
    [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    void awake() override;
    void lateUpdate() override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> vertices_, normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace taxi
