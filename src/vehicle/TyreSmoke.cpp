/*
 * Simulates smoke puffs in a fixed pool and redraws them as quads turned to the camera. update()
 * looks up the camera and calls step(), which ages the puffs, emits new ones while the switch is
 * on and the round is played, and ends in write(), which fills the mesh. Ageing depends on neither
 * the switch nor the game state, so smoke already in the air still fades out. A negative age marks
 * a free slot throughout.
 */
#include "vehicle/TyreSmoke.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/QuadRing.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr std::size_t kVerts = 4 * TyreSmoke::kMaxPuffs;
constexpr float kGoldenAngle = 2.39996323f;  // radians: spreads the puffs evenly round their source

}  // namespace

int TyreSmoke::livePuffs() const {
    int n = 0;
    for (const Puff& p : puffs_) n += p.age >= 0 ? 1 : 0;
    return n;
}

void TyreSmoke::start() {
    vertices_.assign(kVerts, Vec3(0));
    colors_.assign(kVerts, colors::kClear);
    mesh_ = makeQuadRing(runtime(), "TyreSmoke " + gameObject().name(), kMaxPuffs,
                         {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, material);
    mesh_->setColors(colors_);
}

void TyreSmoke::update() {
    if (!camera_) camera_ = runtime().findWithTag("MainCamera");
    const GameObject* cam = camera_.get();
    step(time().deltaTime(), cam ? cam->transform().rotation() : Quat(1, 0, 0, 0));
}

void TyreSmoke::step(float dt, const Quat& view) {
    for (Puff& p : puffs_) {
        if (p.age < 0) continue;
        p.age += dt;
        p.position.y += rise * dt;
        if (p.age >= lifetime) p.age = -1;
    }
    if (emitting_ && S::currentGameState == S::GAME_PLAY) {
        // The fraction carries over between frames: 40 per second at 60 frames a second adds about
        // 0.67 a frame, which makes two puffs in three frames.
        toEmit_ += rate * dt;
        const Vec3 source = transform().position();
        while (toEmit_ >= 1) {
            toEmit_ -= 1;
            const float a = kGoldenAngle * static_cast<float>(born_++);
            // Slots are reused in turn. At the defaults 40 puffs a second living 1.8 s fill 72 of
            // the 80 slots, so the one taken is free; a higher rate or lifetime can replace puffs
            // that are still visible.
            puffs_[static_cast<std::size_t>(next_)] = {source + 0.15f * Vec3(std::cos(a), 0, std::sin(a)), 0};
            next_ = (next_ + 1) % kMaxPuffs;
        }
    } else {
        toEmit_ = 0;
    }
    write(view);
}

void TyreSmoke::write(const Quat& view) {
    const bool any = livePuffs() > 0;
    // shown_ lets one more upload through after the last puff has died; without it that puff would
    // stay on screen.
    if (!mesh_ || (!any && !shown_)) return;
    shown_ = any;
    const Vec3 right = view * Vec3(1, 0, 0), up = view * Vec3(0, 1, 0);
    for (std::size_t i = 0; i < puffs_.size(); ++i) {
        const Puff& p = puffs_[i];
        const std::size_t v = 4 * i;
        if (p.age < 0) {
            for (std::size_t k = 0; k < 4; ++k) colors_[v + k] = colors::kClear;
            vertices_[v] = vertices_[v + 1] = vertices_[v + 2] = vertices_[v + 3] = p.position;
            continue;
        }
        const float t = p.age / lifetime;
        const float s = startSize + (endSize - startSize) * t;
        // The puff stands on its point, so it never sinks into the road.
        const Vec3 centre = p.position + Vec3(0, s, 0);
        vertices_[v] = centre - right * s - up * s;
        vertices_[v + 1] = centre - right * s + up * s;
        vertices_[v + 2] = centre + right * s + up * s;
        vertices_[v + 3] = centre + right * s - up * s;
        Color c = color;
        // The fade in ends at t = 0.125, which is 0.225 s into the default lifetime of 1.8 s.
        c.a *= (1 - t) * std::min(1.0f, t * 8);  // a quick fade in, a long fade out
        for (std::size_t k = 0; k < 4; ++k) colors_[v + k] = c;
    }
    mesh_->setVertices(vertices_);
    mesh_->setColors(colors_);
    mesh_->recalculateBounds();
}

}  // namespace taxi
