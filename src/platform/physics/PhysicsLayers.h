// PhysicsLayers: names of the 32 object layers and the 32×32 collision
// matrix that says which layers touch. Every pair collides until switched off.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/physics/PhysicsTypes.h"

namespace taxi {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    /// Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
    PhysicsLayers();

    /// Names a layer (0..31; others are ignored).
    void setName(int layer, std::string_view name);
    [[nodiscard]] const std::string& name(int layer) const;
    /// The layer of a name, or -1.
    [[nodiscard]] int layerOf(std::string_view name) const;
    /// The mask of the named layers; unknown names add nothing.
    [[nodiscard]] LayerMask mask(std::initializer_list<std::string_view> names) const;

    /// Switches contacts between two layers (both orders).
    void setCollision(int a, int b, bool collide);
    [[nodiscard]] bool collides(int a, int b) const;
    /// The layers that touch layer a.
    [[nodiscard]] LayerMask collisionMask(int a) const;
    /// Whether any layer of set a touches any layer of set b.
    [[nodiscard]] bool anyCollide(std::uint32_t a, std::uint32_t b) const;

private:
    std::array<std::string, kCount> names_;
    std::array<LayerMask, kCount> matrix_;
};

}  // namespace taxi
