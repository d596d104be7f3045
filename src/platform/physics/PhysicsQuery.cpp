// The casts of PhysicsWorld: rays, lines, moving balls and ball overlaps,
// filtered per collider by layer mask and trigger handling.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxSweep.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NearObjects.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleSimulation.h"

namespace taxi {

using bt::toBt;
using bt::toGlm;

namespace {

// Bullet works in single precision; longer casts lose the hit's accuracy.
constexpr float kMaxCastDistance = 100000.0f;

// Bullet marks a hit on a compound's child with shape part -1 and puts the child index in
// m_triangleIndex; with another part the same field is a triangle. So {-1, 3} returns child 3,
// while {0, 57} returns -1 and stores 57 in *triangle.
int childIndex(const btCollisionWorld::LocalShapeInfo* info, int* triangle) {
    if (!info) return -1;
    if (info->m_shapePart == -1) return info->m_triangleIndex;
    if (triangle) *triangle = info->m_triangleIndex;
    return -1;
}

// Filters in two stages: reaches() rejects whole Bullet objects cheaply, then accept() judges the
// single collider that was hit. The callbacks keep a reference to the filter, so it must outlive
// them.
struct CastFilter {
    const PhysicsWorld& world;
    LayerMask mask;
    bool triggers;
    const Rigidbody* skip = nullptr;                // a body whose colliders the cast looks past
    const btCollisionObject* skipObject = nullptr;  // its Bullet body

    /// Before the narrow phase: objects with no layer in the mask, and
    /// triggers when they are not wanted, are never tested; nor is the
    /// skipped body.
    bool reaches(const btBroadphaseProxy* proxy) const {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skipObject && o) return false;
        if (!triggers && !o->hasContactResponse()) return false;
        return (VehicleSimulation::layerBitsOf(world, o) & mask) != 0;
    }

    // Turns a narrow-phase hit into its collider, or null when the hit does not count. Layer and
    // trigger are tested again here because an object can pass reaches() through one collider
    // while the hit lies on another. triangle is -1 unless the hit names a mesh triangle.
    Collider* accept(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, int& triangle) const {
        triangle = -1;
        Collider* c = VehicleSimulation::colliderOf(world, o, childIndex(info, &triangle));
        if (!c || !(mask >> c->gameObject().layer() & 1u)) return nullptr;
        if (c->isTrigger() && !triggers) return nullptr;
        if (skip && c->attachedRigidbody() == skip) return nullptr;  // a trigger riding on the skipped body
        return c;
    }
};

struct BoxPart {
    BoxSweepHit hit;
    int child;  // compound child index, -1 for a plain box
};
// Bounds the stack array in reportBoxes. A compound adds at most one hit per child, so refusing
// larger compounds keeps the array from overflowing.
constexpr int kMaxBoxParts = 8;

/// The exact hits of a ball (radius 0: a ray) moving from → to on an object
/// made of boxes (one, or a compound of a few); -1 when some part needs
/// Bullet's general test. Boxes the ball overlaps at the start are not hit,
/// as in Bullet's sweep.
int boxParts(const btCollisionObject& o, const btVector3& from, const btVector3& to, float radius,
             std::span<BoxPart, kMaxBoxParts> parts) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    int found = 0;
    // False means that no exact answer exists for this part, not that the ball missed it. A miss
    // returns true and adds nothing, so found counts only real face hits.
    auto test = [&](const btCollisionShape* s, const btTransform& at, int child) {
        if (s->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        BoxSweepHit hit;
        switch (sweepBallAgainstBox(at, static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), from, to, radius,
                                    hit)) {
            case BoxSweepResult::Unsure:
                return false;
            case BoxSweepResult::Face:
                parts[static_cast<std::size_t>(found++)] = {hit, child};
                return true;
            default:
                return true;
        }
    };
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() > kMaxBoxParts) return -1;
        // Child transforms are relative to the compound, so the object's pose is applied first to
        // place each box in the world. One child that is no box, or is unsure, gives up the whole
        // object.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (!test(compound->getChildShape(i), pose * compound->getChildTransform(i), i)) return -1;
    } else if (!test(shape, pose, -1)) {
        return -1;
    }
    return found;
}

/// Hands the exact hits of a ray or ball on a box object to the callback;
/// false when Bullet must test the object.
template <typename Callback>
bool reportBoxes(const btCollisionObject& o, const btVector3& from, const btVector3& to, float radius, Callback& cb) {
    BoxPart parts[kMaxBoxParts];
    const int n = boxParts(o, from, to, radius, parts);
    // Nothing has been handed to the callback at this point, so when Bullet tests the whole object
    // instead, no box is reported twice.
    if (n < 0) return false;
    for (int i = 0; i < n; ++i) {
        const BoxPart& p = parts[i];
        // A closest-hit callback lowers its fraction with each accepted hit, so the order of the
        // parts does not matter: 0.6 then 0.3 ends at 0.3, and after 0.3 the 0.6 is skipped.
        // AllRays leaves the fraction alone and so receives every part below it.
        if (p.hit.fraction >= cb.m_closestHitFraction) continue;
        // Same form as Bullet's own compound hits, so childIndex() reads both alike. A plain box
        // passes null, which childIndex() answers with -1.
        btCollisionWorld::LocalShapeInfo info{-1, p.child};
        btCollisionWorld::LocalShapeInfo* shapeInfo = p.child >= 0 ? &info : nullptr;
        // Ray and sweep callbacks take different result types. The sweep result also carries the
        // contact point, while ray callers work theirs out from the distance. The normals are
        // passed as world space.
        if constexpr (std::is_base_of_v<btCollisionWorld::RayResultCallback, Callback>) {
            btCollisionWorld::LocalRayResult r(&o, shapeInfo, p.hit.normal, p.hit.fraction);
            cb.addSingleResult(r, true);
        } else {
            btCollisionWorld::LocalConvexResult r(&o, shapeInfo, p.hit.normal, p.hit.point, p.hit.fraction);
            cb.addSingleResult(r, true);
        }
    }
    return true;
}

// Keeps the nearest accepted hit of a ray. needsCollision() does more than filter: it answers box
// objects on the spot through reportBoxes() and then returns false, so that Bullet does not test
// them again. Calling it therefore can change the stored hit.
class ClosestRay : public btCollisionWorld::RayResultCallback {
public:
    ClosestRay(const CastFilter& filter, const btVector3& from, const btVector3& to)
        : filter_(filter), from_(from), to_(to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter_.reaches(proxy) || !btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
        // Boxes are answered exactly here (Bullet asks through a const callback; the hits are ours).
        return !reportBoxes(*static_cast<const btCollisionObject*>(proxy->m_clientObject), from_, to_, 0,
                            *const_cast<ClosestRay*>(this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle = -1;
        Collider* c = filter_.accept(r.m_collisionObject, r.m_localShapeInfo, triangle);
        // A refused hit returns the old fraction, so a collider that is filtered out does not
        // shorten the ray and hide one behind it. Of two hits at the same fraction the first
        // stays.
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        triangleIndex = triangle;
        normal = bt::worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        return r.m_hitFraction;
    }
    Collider* collider = nullptr;
    int triangleIndex = -1;
    btVector3 normal;

private:
    const CastFilter& filter_;
    btVector3 from_, to_;
};

// Collects the hits along a ray in the order they are found; raycastAll sorts them afterwards.
// There is no check for duplicates, so a mesh crossed at several triangles can take several slots.
class AllRays : public btCollisionWorld::RayResultCallback {
public:
    AllRays(const CastFilter& filter, std::span<RaycastHit> hits, const Vec3& origin, const Vec3& dir, float length)
        : filter_(filter), hits_(hits), origin_(origin), dir_(dir), length_(length) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter_.reaches(proxy) || !btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
        return !reportBoxes(*static_cast<const btCollisionObject*>(proxy->m_clientObject), toBt(origin_),
                            toBt(origin_ + dir_ * length_), 0, *const_cast<AllRays*>(this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle = -1;
        Collider* c = filter_.accept(r.m_collisionObject, r.m_localShapeInfo, triangle);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        RaycastHit hit;
        hit.distance = r.m_hitFraction * length_;
        hit.point = origin_ + dir_ * hit.distance;
        const btVector3 n = bt::worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        hit.normal = toGlm(n);
        hit.collider = c;
        hit.triangleIndex = triangle;
        if (count < hits_.size()) {
            hits_[count++] = hit;
        } else if (!hits_.empty()) {
            // Full: keep the nearest ones.
            auto far = std::max_element(hits_.begin(), hits_.end(), [](const RaycastHit& a, const RaycastHit& b) {
                return a.distance < b.distance;
            });
            // With two slots holding 10 and 40, a hit at 25 replaces the 40 and a hit at 50 is
            // dropped.
            if (far->distance > hit.distance) *far = hit;
        }
        return m_closestHitFraction;  // keep going: every hit counts
    }
    std::size_t count = 0;

private:
    const CastFilter& filter_;
    std::span<RaycastHit> hits_;
    Vec3 origin_, dir_;
    float length_;
};

// Keeps the nearest accepted hit of a moving shape. Unlike the ray callbacks, needsCollision()
// only filters here, since this class knows neither path nor radius; sphereCast calls
// reportBoxes() itself where it wants the exact box test.
class ClosestSweep : public btCollisionWorld::ConvexResultCallback {
public:
    explicit ClosestSweep(const CastFilter& filter) : filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.reaches(proxy) && btCollisionWorld::ConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int triangle = -1;
        Collider* c = filter_.accept(r.m_hitCollisionObject, r.m_localShapeInfo, triangle);
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        triangleIndex = triangle;
        // Despite the member's name this is used as a world position: takeSweepHit copies it out
        // without a transform.
        point = r.m_hitPointLocal;
        normal = bt::worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        return r.m_hitFraction;
    }
    Collider* collider = nullptr;
    int triangleIndex = -1;
    btVector3 point, normal;

private:
    const CastFilter& filter_;
};

// Gathers the distinct colliders that touch the probe, in the order Bullet reports them and not by
// distance.
class Overlaps : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(const CastFilter& filter, const btCollisionObject* probe, std::span<Collider*> out)
        : filter_(filter), probe_(probe), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.reaches(proxy) && btCollisionWorld::ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper* b, int partB, int indexB) override {
        // Bullet can also report points where the shapes are close but still apart; a positive
        // distance is such a gap.
        if (cp.getDistance() > 0) return 0;
        // The probe may arrive as either side of the pair. The part and index must come from the
        // other side, or the wrong child would be looked up.
        const bool probeIsA = a->getCollisionObject() == probe_;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        const btCollisionWorld::LocalShapeInfo info{probeIsA ? partB : partA, probeIsA ? indexB : indexA};
        int triangle = -1;
        Collider* c = filter_.accept(other, &info, triangle);
        // When the buffer is full, further colliders are dropped; no earlier entry is replaced, as
        // AllRays would do.
        if (!c || count >= out_.size()) return 0;
        // One collider can give several contact points, so it is added only if it is not in the
        // list yet.
        for (std::size_t i = 0; i < count; ++i)
            if (out_[i] == c) return 0;
        out_[count++] = c;
        return 0;
    }
    std::size_t count = 0;

private:
    const CastFilter& filter_;
    const btCollisionObject* probe_;
    std::span<Collider*> out_;
};

// Checks and normalises the input of a cast; on false, dir and length are not set and the caller
// must stop. Direction (0, 0, 5) with distance 20 gives dir (0, 0, 1) and length 20. Near-zero
// directions are refused because dividing by their length would give no usable direction.
bool castInput(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
    if (!math::isFinite(origin) || !math::isFinite(direction) || std::isnan(maxDistance)) return false;
    const float l = glm::length(direction);
    if (!(l > 1e-9f) || !(maxDistance > 0)) return false;
    dir = direction / l;
    // An infinite maxDistance is allowed and becomes the limit here, which keeps the end point
    // finite.
    length = std::min(maxDistance, kMaxCastDistance);
    return true;
}

// The box a ball of this radius sweeps from one place to the other.
void sweptBounds(const btTransform& from, const btTransform& to, float radius, btVector3& lo, btVector3& hi) {
    // Starts both corners at the origin, stretches them to the end point, then pads by the radius.
    // From (0, 0, 0) to (10, 0, -4) with radius 0.5 gives lo (-0.5, -0.5, -4.5) and hi (10.5, 0.5,
    // 0.5).
    lo = hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    lo -= btVector3(radius, radius, radius);
    hi += btVector3(radius, radius, radius);
}

// A ball sweep's closest contact as a hit; false when it met nothing.
template <class Sweep>
bool takeSweepHit(const Sweep& cb, float length, RaycastHit& hit) {
    if (!cb.collider) return false;
    // This is how far the ball's centre travelled, not the distance to the contact point. A ball
    // of radius 0.5 heading straight at a wall 10 m away gets 9.5.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = toGlm(cb.point);
    hit.normal = glm::normalize(toGlm(cb.normal));
    hit.collider = cb.collider;
    hit.triangleIndex = cb.triangleIndex;
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    return raycastPast(nullptr, origin, direction, hit, maxDistance, mask, triggers);
}

// A ray that looks past the colliders of own, so it may start inside that body. With own null it
// is the plain raycast. On a miss hit is left as it was.
bool PhysicsWorld::raycastPast(const Rigidbody* own, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                               float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!castInput(origin, direction, maxDistance, dir, length)) return false;
    // Brings scene changes into the world before anything is tested; without it the ray would meet
    // objects at their old places. Refused input returns earlier and costs no sync.
    syncFromScene();
    // The body is given in two forms: its Bullet object drops it before the narrow phase, and the
    // Rigidbody pointer catches triggers that ride on it as separate objects.
    const CastFilter filter{*this, mask, hitsTriggers(triggers), own, own ? own->body_.get() : nullptr};
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    ClosestRay cb(filter, from, to);
    // The callback tests boxes against its own copy of the segment, so it must be built with the
    // same end points as are passed here.
    rayNear(from, to, cb);
    if (!cb.collider) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(cb.normal));
    hit.collider = cb.collider;
    hit.triangleIndex = cb.triangleIndex;
    return true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

// Returns how many hits were stored, nearest first and at most hits.size(). When more were met,
// the nearest ones are kept.
int PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> hits, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!castInput(origin, direction, maxDistance, dir, length)) return 0;
    syncFromScene();
    const CastFilter filter{*this, mask, hitsTriggers(triggers)};
    AllRays cb(filter, hits, origin, dir, length);
    rayNear(toBt(origin), toBt(origin + dir * length), cb);
    // Only the first count entries were written; sorting the whole span would mix the caller's old
    // entries into the result.
    std::sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(cb.count),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(cb.count);
}

// castInput normalises end - start, so hit.distance is a length from start and not a fraction.
// Equal points give a zero direction and so no hit.
bool PhysicsWorld::linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask,
                            QueryTriggerInteraction triggers) {
    return raycast(start, end - start, hit, glm::length(end - start), mask, triggers);
}

bool PhysicsWorld::linecast(const Vec3& start, const Vec3& end, LayerMask mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return linecast(start, end, hit, mask, triggers);
}

// Takes one of two routes. A mask without static layers tests only bodies, with exact answers for
// boxes; any other mask goes through sweepNear, where Bullet tests every shape, boxes included.
bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!castInput(origin, direction, maxDistance, dir, length) || !(radius > 0) || !std::isfinite(radius))
        return false;
    syncFromScene();
    const CastFilter filter{*this, mask, hitsTriggers(triggers)};
    ClosestSweep cb(filter);
    btSphereShape ball(radius);
    const btQuaternion identity(0, 0, 0, 1);
    const btTransform from(identity, toBt(origin)), to(identity, toBt(origin + dir * length));
    if ((mask & staticLayers()) == 0) {
        // Only bodies can be hit: test the few whose bounds meet the swept
        // box rather than walk the city's tree of static colliders.
        btVector3 lo, hi;
        sweptBounds(from, to, radius, lo, hi);
        // The routes differ in the penetration they allow: this one uses the world's setting, the
        // sweepNear call below passes 0.
        const float penetration = world_->getDispatchInfo().m_allowedCcdPenetration;
        forEachNear(lo, hi, false, [&](btCollisionObject& o) {
            if (!cb.needsCollision(o.getBroadphaseHandle())) return;
            // Bullet's general sweep runs only for objects that the box test could not answer.
            if (!reportBoxes(o, from.getOrigin(), to.getOrigin(), radius, cb))
                btCollisionWorld::objectQuerySingle(&ball, from, to, &o, o.getCollisionShape(), o.getWorldTransform(),
                                                    cb, penetration);
        });
    } else {
        sweepNear(ball, from, to, cb, 0);
    }
    return takeSweepHit(cb, length, hit);
}

// Sweeps a ball against the static colliders alone. Bodies are not tested even when the mask holds
// their layers.
bool PhysicsWorld::sphereCastStatic(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                                    float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!castInput(origin, direction, maxDistance, dir, length) || !(radius > 0) || !std::isfinite(radius))
        return false;
    syncFromScene();
    if ((mask & staticLayers()) == 0) return false;
    // forEachNear normally does this rebuild. The static grid is read directly here, so it has to
    // be brought up to date first; the moving grid is not read and is left alone.
    if (nearStale_) rebuildNearObjects();
    const CastFilter filter{*this, mask, hitsTriggers(triggers)};
    ClosestSweep cb(filter);
    btSphereShape ball(radius);
    const btQuaternion identity(0, 0, 0, 1);
    const btTransform from(identity, toBt(origin)), to(identity, toBt(origin + dir * length));
    btVector3 lo, hi;
    sweptBounds(from, to, radius, lo, hi);
    staticGrid_.query(lo, hi, [&](btCollisionObject& o) {
        // Fraction 0 is a hit at the very start. Nothing can be nearer, so the remaining objects
        // are skipped.
        if (cb.m_closestHitFraction == 0 || !cb.needsCollision(o.getBroadphaseHandle())) return;
        btCollisionWorld::objectQuerySingle(&ball, from, to, &o, o.getCollisionShape(), o.getWorldTransform(), cb, 0);
    });
    return takeSweepHit(cb, length, hit);
}

// Returns the number of colliders written to out. A result equal to out.size() can mean that more
// were touching but found no room.
int PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::span<Collider*> out, LayerMask mask,
                                QueryTriggerInteraction triggers) {
    if (!math::isFinite(center) || !(radius > 0) || !std::isfinite(radius)) return 0;
    syncFromScene();
    const CastFilter filter{*this, mask, hitsTriggers(triggers)};
    btSphereShape ball(radius);
    // A temporary object that is never added to the world. The callback compares its address to
    // tell which side of a contact is the probe.
    btCollisionObject probe;
    Overlaps cb(filter, &probe, out);
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), toBt(center)));
    // Shape and pose must be set by now, because Bullet derives the probe's bounds from them to
    // find candidates. This query uses Bullet's broadphase and not the grids of the casts.
    world_->contactTest(&probe, cb);
    return static_cast<int>(cb.count);
}

}  // namespace taxi
