// BodyDents: dents pressed into a car's body mesh. It keeps the sound shape;
// each dent pushes the skin in around a point, deepest at the point and
// fading out at a radius, a little uneven so it reads as crumpled metal, and
// may scuff the paint there toward scraped grey metal; a mend puts the sound
// shape and paint back. Works on storage reserved when attached.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Mesh;

class BodyDents {
public:
    /// No vertex moves further than this from its sound place, m.
    static constexpr float kMaxDepth = 0.14f;

    /// Takes the mesh's present shape as the sound one.
    void attach(std::shared_ptr<Mesh> mesh);
    [[nodiscard]] bool attached() const { return mesh_ != nullptr; }

    /// Presses the skin in around `point` (mesh space) along `push` (unit,
    /// into the body), `depth` m at the point, nothing from `radius` out;
    /// `scuff` (0..1) is how far the paint at the point turns to scraped metal.
    void dent(const Vec3& point, const Vec3& push, float depth, float radius, float scuff = 0);
    /// The sound shape again.
    void mend();

    [[nodiscard]] int count() const { return count_; }
    /// The furthest any vertex has moved, m.
    [[nodiscard]] float deepest() const;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> sound_, shaped_;
    std::vector<Color> soundPaint_, paint_;
    int count_ = 0;
};

}  // namespace taxi
