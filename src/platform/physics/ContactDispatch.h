// ContactDispatch: turns the world's contact manifolds of one step into
// trigger and collision enter/stay/exit calls on components. Pair and point
// buffers are sized once and reused, so a step does not allocate. Internal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"

namespace taxi {

class Collider;

class ContactDispatch {
public:
    ContactDispatch();

    /// Starts collecting the contacts of a new step.
    void begin();
    /// Adds a point between a and b (the normal points from b toward a).
    /// relativeVelocity: a's velocity minus b's at the point, before the step.
    void add(Collider* a, Collider* b, const ContactPoint& point, const Vec3& relativeVelocity);
    /// Carries the pair a-b (in either order) over from the previous step,
    /// points and relative velocity as they were: for contacts that the step
    /// left untouched (both objects asleep). False when the previous step had
    /// no such live pair or its relative velocity differs; add the points then.
    bool keep(Collider* a, Collider* b, const Vec3& relativeVelocity);
    /// Compares with the previous step and calls the hooks.
    void dispatch();
    /// A collider left the world: it gets no more calls (and no exit).
    void forget(const Collider* collider);
    /// Forgets everything (world teardown).
    void clear();

    /// Pairs touching in the last step (for tests and reports).
    [[nodiscard]] std::size_t pairCount() const { return pairs_[current_].size(); }

private:
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        std::uint32_t first = 0, count = 0;
        Vec3 relativeVelocity{0};
        bool alive = true;
        bool kept = false;  // carried into the next step's list already
    };
    enum class Phase { Enter, Stay, Exit };

    void sortAndMerge();
    void deliver(Pair& pair, Phase phase, const std::vector<ContactPoint>& points);
    void deliverSide(Pair& pair, bool sideA, Phase phase, const Collision* collision);
    /// The component hook bit of a phase.
    static std::uint8_t hookOf(Phase phase, bool trigger);
    /// Whether some component on that side may want the hook (one that never ran counts).
    static bool listens(const Pair& pair, bool sideA, std::uint8_t hook);

    std::vector<Pair> pairs_[2];
    std::vector<ContactPoint> points_[2];
    std::vector<ContactPoint> scratch_;  // merged points, then flipped points for side b
    std::vector<Pair> mergedPairs_;
    int current_ = 0;
};

}  // namespace taxi
