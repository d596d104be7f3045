/*
 * Bends a mesh on the CPU using two pairs of arrays: the sound vertices and paint read when a mesh
 * is attached, and working copies that dents alter and upload. Attaching comes first, as denting
 * and mending return early without a mesh. Mending copies the sound arrays over the working ones,
 * which relies on each pair staying equal in length.
 */
#include "vehicle/BodyDents.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

namespace taxi {

void BodyDents::attach(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    count_ = 0;
    if (!mesh_) return;
    mesh_->getVertices(sound_);
    shaped_ = sound_;
    mesh_->getColors(soundPaint_);
    // A mesh without one colour per vertex is treated as white, so paint can share the vertex
    // index.
    if (soundPaint_.size() != sound_.size()) soundPaint_.assign(sound_.size(), colors::kWhite);
    paint_ = soundPaint_;
}

void BodyDents::dent(const Vec3& point, const Vec3& push, float depth, float radius, float scuff) {
    if (!mesh_ || radius <= 0) return;
    const Vec3 dir = math::normalizeSafe(push, Vec3(0));
    // Scraped paint: grey primer and bare metal, streaked.
    const Color scraped = rgb(0x5e5a55);
    scuff = std::clamp(scuff, 0.0f, 1.0f);
    bool moved = false;
    for (std::size_t i = 0; i < shaped_.size(); ++i) {
        // Measured from the sound shape, so earlier dents do not change which vertices a hit
        // reaches.
        const float d = glm::distance(sound_[i], point);
        if (d >= radius) continue;
        // Halfway out t is 1 - 0.25 = 0.75, and the push below uses its square, about 0.56.
        const float t = 1 - (d / radius) * (d / radius);
        // Uneven by vertex, the same each time: crumpled rather than pressed.
        const float crumple = 0.75f + 0.25f * std::sin(static_cast<float>(i) * 12.9898f);
        Vec3 p = shaped_[i] + dir * (depth * t * t * crumple);
        const Vec3 off = p - sound_[i];
        const float len = glm::length(off);
        // Limits the sum of all dents: an offset of 0.2 is scaled by 0.7 to 0.14.
        if (len > kMaxDepth) p = sound_[i] + off * (kMaxDepth / len);
        shaped_[i] = p;
        if (scuff > 0) {
            const float k = scuff * t * crumple;
            const Color c = soundPaint_[i] * (1 - k) + scraped * k;
            Color& now = paint_[i];
            // The most scraped a vertex has been holds.
            if (glm::distance(Vec3(c), Vec3(soundPaint_[i])) > glm::distance(Vec3(now), Vec3(soundPaint_[i])))
                now = Color(c.r, c.g, c.b, now.a);
        }
        moved = true;
    }
    if (!moved) return;
    ++count_;
    mesh_->setVertices(shaped_);
    if (scuff > 0) mesh_->setColors(paint_);
    mesh_->recalculateNormals();
}

void BodyDents::mend() {
    if (!mesh_ || count_ == 0) return;
    count_ = 0;
    std::copy(sound_.begin(), sound_.end(), shaped_.begin());
    mesh_->setVertices(shaped_);
    // Dents without scuffing leave the paint equal, and its upload is skipped.
    if (paint_ != soundPaint_) {
        std::copy(soundPaint_.begin(), soundPaint_.end(), paint_.begin());
        mesh_->setColors(paint_);
    }
    mesh_->recalculateNormals();
}

float BodyDents::deepest() const {
    float best = 0;
    for (std::size_t i = 0; i < shaped_.size(); ++i) best = std::max(best, glm::distance(shaped_[i], sound_[i]));
    return best;
}

}  // namespace taxi
