/*
 * Turns the contact points of a physics step into enter, stay and exit hook calls by comparing two
 * lists of collider pairs, this step's and the last one's. A step runs begin(), then add() or
 * keep() for its contacts, then dispatch(), which sorts the new list and walks both side by side.
 * The next step relies on that sorting too, since keep() searches the list by bisection. Pairs
 * refer to their points by offset into a parallel list, and current_ says which half is being
 * filled.
 */
#include "platform/physics/ContactDispatch.h"

#include <algorithm>
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

namespace {
constexpr std::size_t kReservedPairs = 1024;
constexpr std::size_t kReservedPoints = 4096;

// Orders pairs by first collider, then by second. std::less gives a total order even for pointers
// to unrelated objects, which the built-in < does not promise.
bool keyLess(const Collider* a1, const Collider* b1, const Collider* a2, const Collider* b2) {
    const std::less<const Collider*> less;
    if (a1 != a2) return less(a1, a2);
    return less(b1, b2);
}
}  // namespace

ContactDispatch::ContactDispatch() {
    for (int i = 0; i < 2; ++i) {
        pairs_[i].reserve(kReservedPairs);
        points_[i].reserve(kReservedPoints);
    }
    mergedPairs_.reserve(kReservedPairs);
    scratch_.reserve(kReservedPoints);
}

void ContactDispatch::begin() {
    // Flips between 0 and 1: the list just dispatched becomes the previous one, and the older one
    // is emptied for reuse.
    current_ ^= 1;
    pairs_[current_].clear();
    points_[current_].clear();
}

void ContactDispatch::add(Collider* a, Collider* b, const ContactPoint& point, const Vec3& relativeVelocity) {
    ContactPoint p = point;
    Vec3 rel = relativeVelocity;
    // One canonical order per pair so that steps compare.
    if (std::less<const Collider*>()(b, a)) {
        // Swapping the sides turns the view around, so the normal and the velocity change sign
        // with it: a normal of (0, 1, 0) becomes (0, -1, 0).
        std::swap(a, b);
        std::swap(p.thisCollider, p.otherCollider);
        p.normal = -p.normal;
        rel = -rel;
    }
    auto& pairs = pairs_[current_];
    auto& points = points_[current_];
    // Consecutive points of one pair extend the last record. If the pair turns up again after
    // another one, it gets a second record, which sortAndMerge() joins later.
    if (pairs.empty() || pairs.back().a != a || pairs.back().b != b ||
        pairs.back().first + pairs.back().count != points.size()) {
        Pair pair;
        pair.a = a;
        pair.b = b;
        pair.first = static_cast<std::uint32_t>(points.size());
        pair.relativeVelocity = rel;
        pairs.push_back(pair);
    }
    points.push_back(p);
    ++pairs.back().count;
}

// Carries a pair's points over from the last step unchanged, so that dispatch() sees the pair as
// staying. Returns false, with nothing copied, when the pair was absent, was forgotten or had a
// different relative velocity.
bool ContactDispatch::keep(Collider* a, Collider* b, const Vec3& relativeVelocity) {
    Vec3 rel = relativeVelocity;
    if (std::less<const Collider*>()(b, a)) {
        std::swap(a, b);
        rel = -rel;
    }
    // The previous list is sorted and merged: one entry per pair.
    auto& before = pairs_[current_ ^ 1];
    const auto at = std::lower_bound(before.begin(), before.end(), std::pair(a, b),
                                     [](const Pair& p, const std::pair<Collider*, Collider*>& key) {
                                         return keyLess(p.a, p.b, key.first, key.second);
                                     });
    if (at == before.end() || at->a != a || at->b != b || !at->alive) return false;
    if (at->kept) return true;  // another of its manifolds carried it
    if (at->relativeVelocity != rel) return false;
    at->kept = true;
    auto& pairs = pairs_[current_];
    auto& points = points_[current_];
    const auto& old = points_[current_ ^ 1];
    Pair pair = *at;
    // The mark belongs to the source record only; the copy starts clear because it is the source
    // in the next step.
    pair.kept = false;
    pair.first = static_cast<std::uint32_t>(points.size());
    points.insert(points.end(), old.begin() + at->first, old.begin() + at->first + at->count);
    pairs.push_back(pair);
    return true;
}

void ContactDispatch::sortAndMerge() {
    auto& pairs = pairs_[current_];
    auto& points = points_[current_];
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        if (x.a != y.a || x.b != y.b) return keyLess(x.a, x.b, y.a, y.b);
        // std::sort is not stable, so ties go by offset: points keep their arrival order, and a
        // merged pair takes the relative velocity of its earliest record.
        return x.first < y.first;
    });
    // Usually every pair came from one manifold: its points are together already.
    const auto repeated = std::adjacent_find(pairs.begin(), pairs.end(),
                                             [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; });
    if (repeated == pairs.end()) return;
    // A pair seen in several manifolds becomes one pair with its points together.
    mergedPairs_.clear();
    scratch_.clear();
    for (const Pair& p : pairs) {
        if (mergedPairs_.empty() || mergedPairs_.back().a != p.a || mergedPairs_.back().b != p.b) {
            Pair merged = p;
            // Offsets now count into scratch_: if the first pair has records of 2 and 3 points, it
            // gets first 0 and count 5, and the next pair starts at 5.
            merged.first = static_cast<std::uint32_t>(scratch_.size());
            merged.count = 0;
            mergedPairs_.push_back(merged);
        }
        scratch_.insert(scratch_.end(), points.begin() + p.first, points.begin() + p.first + p.count);
        mergedPairs_.back().count += p.count;
    }
    pairs.swap(mergedPairs_);
    points.swap(scratch_);
}

void ContactDispatch::dispatch() {
    sortAndMerge();
    auto& now = pairs_[current_];
    auto& before = pairs_[current_ ^ 1];
    const auto& nowPoints = points_[current_];
    const auto& beforePoints = points_[current_ ^ 1];
    std::size_t i = 0, j = 0;
    // Hooks may add pairs to neither list (the lists only change in add), but
    // they may forget colliders, which marks pairs dead in place.
    while (i < now.size() || j < before.size()) {
        // Both lists are sorted alike, so the smaller key is missing from the other list. With now
        // {1-2, 1-4} and before {1-2, 1-3}, 1-2 stays, 1-3 exits and 1-4 enters.
        if (j >= before.size() || (i < now.size() && keyLess(now[i].a, now[i].b, before[j].a, before[j].b))) {
            deliver(now[i++], Phase::Enter, nowPoints);
        } else if (i >= now.size() || keyLess(before[j].a, before[j].b, now[i].a, now[i].b)) {
            deliver(before[j++], Phase::Exit, beforePoints);
        } else {
            // A pair whose collider left and came back within a step starts anew.
            deliver(now[i++], before[j].alive ? Phase::Stay : Phase::Enter, nowPoints);
            ++j;
        }
    }
}

void ContactDispatch::deliver(Pair& pair, Phase phase, const std::vector<ContactPoint>& points) {
    // A forgotten pair gets no hook at all, not even an exit.
    if (!pair.alive) return;
    // One trigger is enough to make the whole pair a trigger pair; the null collision is what
    // selects the trigger hooks in deliverSide().
    if (pair.a->isTrigger() || pair.b->isTrigger()) {
        deliverSide(pair, true, phase, nullptr);
        deliverSide(pair, false, phase, nullptr);
        return;
    }
    const std::uint8_t hook = hookOf(phase, false);
    if (!listens(pair, true, hook) && !listens(pair, false, hook)) return;
    Collision c;
    c.thisCollider = pair.a;
    c.collider = pair.b;
    if (phase != Phase::Exit) {
        c.contacts = std::span<const ContactPoint>(points.data() + pair.first, pair.count);
        c.relativeVelocity = pair.relativeVelocity;
    }
    deliverSide(pair, true, phase, &c);
    // The first side's hooks may have forgotten a collider, so alive is tested before listens()
    // dereferences it.
    if (!pair.alive || !listens(pair, false, hook)) return;
    // The other side sees the points mirrored.
    scratch_.clear();
    for (const ContactPoint& p : c.contacts) {
        ContactPoint q = p;
        q.normal = -p.normal;
        std::swap(q.thisCollider, q.otherCollider);
        scratch_.push_back(q);
    }
    Collision d;
    d.thisCollider = pair.b;
    d.collider = pair.a;
    // A view into scratch_, which a later pair overwrites, so the contacts hold only during the
    // hook.
    d.contacts = scratch_;
    d.relativeVelocity = -c.relativeVelocity;
    deliverSide(pair, false, phase, &d);
}

std::uint8_t ContactDispatch::hookOf(Phase phase, bool trigger) {
    switch (phase) {
        case Phase::Enter:
            return trigger ? Component::kContactTriggerEnter : Component::kContactCollisionEnter;
        case Phase::Stay:
            return trigger ? Component::kContactTriggerStay : Component::kContactCollisionStay;
        case Phase::Exit:
            break;
    }
    return trigger ? Component::kContactTriggerExit : Component::kContactCollisionExit;
}

namespace {
/// The objects whose components hear a collider's contacts: its own and its body's.
std::array<GameObject*, 2> hearers(Collider& self) {
    std::array<GameObject*, 2> objects{&self.gameObject(), nullptr};
    // A body on the collider's own object is left out, or its components would hear each contact
    // twice.
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    return objects;
}
}  // namespace

bool ContactDispatch::listens(const Pair& pair, bool sideA, std::uint8_t hook) {
    for (GameObject* o : hearers(sideA ? *pair.a : *pair.b)) {
        if (!o) continue;
        for (const auto& c : o->components())
            if (!c->contactHookUnused(hook)) return true;
    }
    return false;
}

void ContactDispatch::deliverSide(Pair& pair, bool sideA, Phase phase, const Collision* collision) {
    Collider* self = sideA ? pair.a : pair.b;
    Collider* other = sideA ? pair.b : pair.a;
    const std::uint8_t hook = hookOf(phase, collision == nullptr);
    for (GameObject* o : hearers(*self)) {
        if (!o) continue;
        // Index loop: hooks may add components.
        for (std::size_t k = 0; k < o->components().size(); ++k) {
            // Checked before every component, since the hook just called may have forgotten either
            // collider.
            if (!pair.alive) return;
            Component& c = *o->components()[k];
            if (c.contactHookUnused(hook) || !c.isActiveAndEnabled()) continue;
            if (!collision) {
                switch (phase) {
                    case Phase::Enter:
                        c.onTriggerEnter(*other);
                        break;
                    case Phase::Stay:
                        c.onTriggerStay(*other);
                        break;
                    case Phase::Exit:
                        c.onTriggerExit(*other);
                        break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter:
                        c.onCollisionEnter(*collision);
                        break;
                    case Phase::Stay:
                        c.onCollisionStay(*collision);
                        break;
                    case Phase::Exit:
                        c.onCollisionExit(*collision);
                        break;
                }
            }
        }
    }
}

// Marks records in both lists, as a continuing pair is in each. Erasing them instead would shift
// the entries dispatch() is walking and break the Pair reference deliver() holds.
void ContactDispatch::forget(const Collider* collider) {
    for (auto& list : pairs_)
        for (Pair& p : list)
            if (p.a == collider || p.b == collider) p.alive = false;
}

// Drops both steps at once, so contacts still open get no exit hook, and a pair that touches
// afterwards starts with an enter.
void ContactDispatch::clear() {
    for (int i = 0; i < 2; ++i) {
        pairs_[i].clear();
        points_[i].clear();
    }
}

}  // namespace taxi
