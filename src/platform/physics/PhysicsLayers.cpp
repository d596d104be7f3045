/*
 * Keeps a name and a 32-bit collision row for each layer, where bit b of row a says whether a and
 * b touch. setCollision writes the bit in both rows, so the matrix stays symmetric and a lookup
 * needs to read only one of them. The setters ignore a layer out of range, and the getters answer
 * it with an empty name, false or an empty mask.
 */
#include "platform/physics/PhysicsLayers.h"

#include <bit>

namespace taxi {

namespace {
bool inRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }
}  // namespace

PhysicsLayers::PhysicsLayers() {
    matrix_.fill(kAllLayers);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void PhysicsLayers::setName(int layer, std::string_view name) {
    if (inRange(layer)) names_[static_cast<std::size_t>(layer)] = std::string(name);
}

const std::string& PhysicsLayers::name(int layer) const {
    static const std::string kNone;
    return inRange(layer) ? names_[static_cast<std::size_t>(layer)] : kNone;
}

int PhysicsLayers::layerOf(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (std::string_view n : names)
        if (const int l = layerOf(n); l >= 0) m |= 1u << l;
    return m;
}

void PhysicsLayers::setCollision(int a, int b, bool collide) {
    if (!inRange(a) || !inRange(b)) return;
    auto& ma = matrix_[static_cast<std::size_t>(a)];
    auto& mb = matrix_[static_cast<std::size_t>(b)];
    if (collide) {
        ma |= 1u << b;
        mb |= 1u << a;
    } else {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    }
}

bool PhysicsLayers::collides(int a, int b) const {
    return inRange(a) && inRange(b) && (matrix_[static_cast<std::size_t>(a)] >> b & 1u);
}

LayerMask PhysicsLayers::collisionMask(int a) const { return inRange(a) ? matrix_[static_cast<std::size_t>(a)] : 0; }

// Walks the set bits of a from the lowest. a &= a - 1 clears the bit just tested, so a = 0b101
// reads rows 0 and 2 and then stops. An empty set on either side gives false.
bool PhysicsLayers::anyCollide(std::uint32_t a, std::uint32_t b) const {
    while (a) {
        const int layer = std::countr_zero(a);
        if (matrix_[static_cast<std::size_t>(layer)] & b) return true;
        a &= a - 1;
    }
    return false;
}

}  // namespace taxi
