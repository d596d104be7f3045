#include "vehicle/TyreSmoke.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "state/Controller_StaticValues.h"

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
    std::vector<Vec2> uv(kVerts);
    std::vector<std::uint32_t> tris;
    tris.reserve(6 * kMaxPuffs);
    for (std::uint32_t q = 0; q < kMaxPuffs; ++q) {
        const std::uint32_t v = 4 * q;
        uv[v] = {0, 0};
        uv[v + 1] = {0, 1};
        uv[v + 2] = {1, 1};
        uv[v + 3] = {1, 0};
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) tris.push_back(v + i);
    }
    mesh_ = std::make_shared<Mesh>();
    mesh_->markDynamic();
    mesh_->setVertices(vertices_);
    mesh_->setColors(colors_);
    mesh_->setUv(uv);
    mesh_->setTriangles(tris);
    GameObject& o = runtime().createObject("TyreSmoke " + gameObject().name());
    o.addComponent<MeshFilter>(mesh_);
    o.addComponent<MeshRenderer>(material).setCastShadows(false);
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
        toEmit_ += rate * dt;
        const Vec3 source = transform().position();
        while (toEmit_ >= 1) {
            toEmit_ -= 1;
            const float a = kGoldenAngle * static_cast<float>(born_++);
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
        c.a *= (1 - t) * std::min(1.0f, t * 8);  // a quick fade in, a long fade out
        for (std::size_t k = 0; k < 4; ++k) colors_[v + k] = c;
    }
    mesh_->setVertices(vertices_);
    mesh_->setColors(colors_);
    mesh_->recalculateBounds();
}

}  // namespace taxi
