// PhysicsWorld: the Bullet world as a runtime service. Each physics step it
// takes the poses that game code changed, steps Bullet once (the wheels run
// inside the step), writes the bodies' poses back and calls the contact
// hooks. It also answers ray, line and sphere casts (PhysicsQuery.cpp).
// Add it with runtime.addService(std::make_unique<PhysicsWorld>()); reach it
// with runtime.service<PhysicsWorld>().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "platform/physics/ContactDispatch.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/StaticGrid.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btOverlapFilterCallback;
class btOverlappingPairCache;
class btPersistentManifold;
class btTransform;

namespace taxi {

class Collider;
class Rigidbody;
class Runtime;
class Transform;
struct PhysicsLink;
class WheelCollider;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};  ///< m/s²
    bool queriesHitTriggers = true;
    int solverIterations = 10;
    /// Capacity reserved up front so steps do not allocate (grows if exceeded).
    int expectedColliders = 1024;
    int expectedContactPairs = 1024;
};

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    /// Bullet's allocations that reached malloc so far, in the whole process:
    /// it recycles its blocks, so once warm it makes none.
    [[nodiscard]] static std::size_t bulletHeapAllocations();

    [[nodiscard]] Vec3 gravity() const { return settings_.gravity; }
    void setGravity(const Vec3& g);
    [[nodiscard]] PhysicsLayers& layers() { return layers_; }
    [[nodiscard]] const PhysicsLayers& layers() const { return layers_; }
    /// Whether casts with QueryTriggerInteraction::UseGlobal report triggers.
    [[nodiscard]] bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
    void setQueriesHitTriggers(bool hit) { settings_.queriesHitTriggers = hit; }

    // ---- casts (PhysicsQuery.cpp). Directions need not be unit; a zero
    // direction or a non-finite input hits nothing. maxDistance is capped at
    // 100 km. ------------------------------------------------------------------
    /// The closest hit along the ray.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                 LayerMask mask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The closest hit along the ray on a collider not part of `own` (null:
    /// none skipped): the own body is left out before any test, so a ray
    /// that starts inside it costs nothing there.
    bool raycastPast(const Rigidbody* own, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                     float maxDistance = 1e30f, LayerMask mask = kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                 LayerMask mask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first, as many as fit; returns the count.
    int raycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> hits, float maxDistance = 1e30f,
                   LayerMask mask = kDefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The closest hit between two points.
    bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool linecast(const Vec3& start, const Vec3& end, LayerMask mask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The first collider a moving ball touches (colliders the ball overlaps
    /// at the origin are not reported). distance is how far the centre moved.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                    LayerMask mask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As sphereCast, meeting only the static world: colliders without a
    /// rigid body. Cheaper, and blind to cars and other bodies passing by.
    bool sphereCastStatic(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                          float maxDistance = 1e30f, LayerMask mask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping a ball, as many as fit; returns the count.
    int overlapSphere(const Vec3& center, float radius, std::span<Collider*> out, LayerMask mask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- service --------------------------------------------------------------
    void beginFrame(Runtime& runtime) override;
    void physicsStep(Runtime& runtime, float dt) override;
    void afterPhysics(Runtime& runtime) override;

    /// Counts, for tests and reports.
    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }
    [[nodiscard]] std::size_t contactPairCount() const { return contacts_.pairCount(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class VehicleSimulation;
    friend class FilterCallback;
    friend struct PhysicsLink;

    // Registration from the components' onEnable/onDisable.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void colliderChanged(Collider& c);
    void bodyChanged(Rigidbody& b);

    void link(PhysicsLink& link, Transform& t, Collider* c, Rigidbody* b);
    void unlink(PhysicsLink& link);
    void linkChanged(PhysicsLink& link);

    // Step parts.
    void syncFromScene();
    void syncBody(Rigidbody& b);
    void syncCollider(Collider& c);
    void rebuildCollider(Collider& c);
    void rebuildBody(Rigidbody& b);
    void readdBody(Rigidbody& b);
    void attachStandalone(Collider& c);
    void detachStandalone(Collider& c);
    void teleport(Rigidbody& b);
    void writeBodyPoses();
    void clampFastMotion(Rigidbody& b);
    void collectContacts();
    bool keepResting(const btPersistentManifold& manifold, bool trigger);
    static void preTick(btDynamicsWorld* world, float dt);
    void runVehicles(float dt);
    void showInterpolated(float alpha);
    void restorePhysicsPoses();

    template <typename T>
    static void swapRemove(std::vector<T*>& list, T& item);
    [[nodiscard]] Rigidbody* bodyFor(const Collider& c) const;
    [[nodiscard]] Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
    [[nodiscard]] std::uint32_t layerBitsOf(const btCollisionObject* object) const;
    [[nodiscard]] bool hitsTriggers(QueryTriggerInteraction q) const;
    /// Layers that hold static colliders: a cast on none of them needs only the bodies.
    [[nodiscard]] LayerMask staticLayers() const { return staticLayers_; }
    void countStatic(Collider& c, int layer);
    /// Calls visit(btCollisionObject&) for each object in the world whose
    /// bounds overlap lo..hi: the bodies and what rides on them, then (unless
    /// only bodies are wanted) the static colliders through the grid
    /// (NearObjects.h).
    template <typename Visit>
    void forEachNear(const btVector3& lo, const btVector3& hi, bool statics, Visit&& visit);
    /// Bullet's ray test and convex sweep over forEachNear (NearObjects.h).
    template <typename Callback>
    void rayNear(const btVector3& from, const btVector3& to, Callback& cb);
    template <typename Shape, typename Callback>
    void sweepNear(const Shape& shape, const btTransform& from, const btTransform& to, Callback& cb,
                   float allowedPenetration, bool statics = true);
    void rebuildNearObjects();
    /// The objects forEachNear would visit for lo..hi, in its order, into
    /// `out`; -1 when they do not fit.
    int gatherNear(const btVector3& lo, const btVector3& hi, std::span<btCollisionObject*> out);
    /// Free blocks in Bullet's pool for the pairs that may form.
    void primePool() const;

    PhysicsSettings settings_;
    PhysicsLayers layers_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlappingPairCache> pairCache_;  // outlives the broadphase
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    ContactDispatch contacts_;
    bool structureDirty_ = false;
    bool pendingMoves_ = false;          // a body has a movePosition/moveRotation to apply
    std::vector<PhysicsLink*> changed_;  // moved or relayered since the last sync
    // The objects casts meet, rebuilt when bodies or colliders come, go or rebuild.
    bool nearStale_ = true;
    std::vector<btCollisionObject*> movingObjects_;  // bodies and the colliders riding on them
    std::vector<btCollisionObject*> staticObjects_;  // scratch for rebuilding the grid
    StaticGrid staticGrid_;
    // The moving objects binned by their bounds, rebuilt when any of them may have moved.
    bool movingStale_ = true;
    StaticGrid movingGrid_{4};
    std::array<int, PhysicsLayers::kCount> staticColliders_{};  // static colliders per layer
    LayerMask staticLayers_ = 0;                                // the layers with any
    Runtime* runtime_ = nullptr;
    std::size_t primedObjects_ = 0;  // colliders and bodies when the pool was last primed
};

}  // namespace taxi
