#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "common/Log.h"
#include "platform/core/BlockPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NearObjects.h"
#include "platform/physics/PhysicsTags.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleSimulation.h"
#include "platform/physics/WheelCollider.h"

namespace taxi {

using bt::toBt;
using bt::toGlm;

namespace {
// Points up to this far apart count as touching for collision hooks.
constexpr float kContactDistance = 0.01f;
// Largest ball that continuous detection sweeps for a body, m.
constexpr float kMaxSweptRadius = 0.25f;
// Overlap beyond which the depenetration speed limit applies.
constexpr float kPenetrationSlop = 0.01f;

// Bullet's blocks are recycled: pairs of objects that meet and part (the
// compound algorithms' child arrays, manifold lists, pair caches), colliders
// switched off and on, all reuse what earlier ones freed. Set up before
// main, before Bullet allocates anything, and never torn down: Bullet frees
// into it until the process ends.
union BulletPool {
    BlockPool pool{std::size_t{64} << 20};
    constexpr BulletPool() {}  // NOLINT: the member's own initialiser
    // A union does not destroy its members, so this empty destructor leaves the pool usable for
    // whatever Bullet frees during static destruction.
    ~BulletPool() {}
};
// Constant initialisation makes the pool ready before any dynamic initialiser runs, whatever the
// order of the translation units.
constinit BulletPool gBulletPool;
void* bulletAllocate(size_t size) { return gBulletPool.pool.allocate(size); }
void bulletFree(void* p) { gBulletPool.pool.release(p); }
// Exists for its initialiser: the comma expression installs the two functions and then yields
// true. Blocks taken from Bullet's default allocator before this point would later be released
// into the wrong one.
const bool gBulletPooled = (btAlignedAllocSetCustom(bulletAllocate, bulletFree), true);

bool isDynamicBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag && !o->isStaticOrKinematicObject();
}
bool isKinematicBody(const btCollisionObject* o) { return o->getUserIndex() == kBodyTag && o->isKinematicObject(); }

}  // namespace

// Removes an item in constant time by moving the last one into its place: taking A out of [A, B,
// C] leaves [C, B] with C's index set to 0. The order of the list is not kept.
template <typename T>
void PhysicsWorld::swapRemove(std::vector<T*>& list, T& item) {
    const auto i = static_cast<std::size_t>(item.worldIndex_);
    // An index of -1 becomes a huge unsigned value and fails the range test, so removing an item
    // twice does nothing.
    if (i >= list.size() || list[i] != &item) return;
    list[i] = list.back();
    list[i]->worldIndex_ = static_cast<std::int32_t>(i);
    list.pop_back();
    // Must come last: when the item is itself the last element, the line that updates the moved
    // one has just written its index again.
    item.worldIndex_ = -1;
}

namespace {

/// Pose of an object relative to an ancestor's frame (position without the
/// ancestor's own scale is not needed: bodies are not scaled in practice).
void poseInFrame(const Transform& frame, const Transform& t, Vec3& position, Quat& rotation) {
    // Undoes the frame's rotation after subtracting its position: with an unrotated frame at (10,
    // 0, 0), a transform at (12, 1, 0) comes out at (2, 1, 0). The rotation is normalised so that
    // rounding does not build up in the poses made from it.
    const Quat inv = glm::inverse(frame.rotation());
    position = inv * (t.position() - frame.position());
    rotation = glm::normalize(inv * t.rotation());
}
}  // namespace

// Decides which broadphase pairs reach the narrow phase: the layer matrix,
// never a body with its own triggers, and nothing between two colliders that
// cannot move.
class FilterCallback : public btOverlapFilterCallback {
public:
    explicit FilterCallback(PhysicsWorld& world) : world_(world) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const Rigidbody* ba = owner(a);
        const Rigidbody* bb = owner(b);
        // A trigger riding on a body is a separate Bullet object with the same owner, so without
        // this test it would meet its own body.
        if (ba && ba == bb) return false;
        // Having an owner counts as moving, which includes a trigger attached to a body and not
        // just the body's own object.
        const bool aMoves = ba != nullptr;
        const bool bMoves = bb != nullptr;
        if (!aMoves && !bMoves) return false;
        // Kinematic bodies meet static colliders only through triggers.
        const bool aSolidStill = !aMoves || isKinematicBody(a);
        const bool bSolidStill = !bMoves || isKinematicBody(b);
        // A kinematic lift and a static floor stop here, since neither can be pushed. A kinematic
        // lift and a static trigger go on, because the trigger has to notice it.
        if (aSolidStill && bSolidStill && !isTrigger(a) && !isTrigger(b)) return false;
        // The bits of a body join the layers of its colliders, so this passes if some combination
        // collides; collectContacts() checks the layers of the two colliders that really touch.
        return world_.layers_.anyCollide(world_.layerBitsOf(a), world_.layerBitsOf(b));
    }

private:
    static const Rigidbody* owner(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyTag) return static_cast<const Rigidbody*>(o->getUserPointer());
        if (o->getUserIndex() == kStandaloneTag)
            return static_cast<const Collider*>(o->getUserPointer())->attachedRigidbody();
        return nullptr;
    }
    static bool isTrigger(const btCollisionObject* o) {
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }
    PhysicsWorld& world_;
};

namespace {
// Bullet grows these arrays as pairs appear; sizing them up front keeps the
// steps of a built scene free of allocations.
class ReservedDispatcher : public btCollisionDispatcher {
public:
    ReservedDispatcher(btCollisionConfiguration* configuration, int manifolds) : btCollisionDispatcher(configuration) {
        m_manifoldsPtr.reserve(manifolds);
    }
};

// Bullet's island bookkeeping walks every object of the world twice a step,
// the static colliders included, only to give those the same marks (no
// island, no solver body) each time. Here a full walk marks them once after
// objects came or went, and the steps between walk the bodies alone, in the
// world's order, so that the islands come out as Bullet's own.
class BodyIslands : public btSimulationIslandManager {
public:
    explicit BodyIslands(const btAlignedObjectArray<btRigidBody*>& bodies) : bodies_(bodies) { order_.reserve(1024); }
    void objectsChanged() { full_ = true; }

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        if (full_) {
            btSimulationIslandManager::updateActivationState(world, dispatcher);
            return;
        }
        int index = 0;
        for (btRigidBody* body : order_) {
            if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
            body->setCompanionId(-1);
            body->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }
    void storeIslandActivationState(btCollisionWorld* world) override {
        if (full_) {
            btSimulationIslandManager::storeIslandActivationState(world);
            full_ = false;
            order_.clear();
            for (int i = 0; i < bodies_.size(); ++i) order_.push_back(bodies_[i]);
            std::sort(order_.begin(), order_.end(), [](const btRigidBody* a, const btRigidBody* b) {
                return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
            return;
        }
        int index = 0;
        for (btRigidBody* body : order_) {
            if (body->isStaticOrKinematicObject()) {
                body->setIslandTag(-1);
                body->setCompanionId(-2);
                continue;
            }
            body->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
            body->setCompanionId(-1);
            ++index;
        }
    }

private:
    const btAlignedObjectArray<btRigidBody*>& bodies_;
    std::vector<btRigidBody*> order_;  // the non-static bodies in the world's order
    bool full_ = true;
};

// Bullet's per-step walks over every body, for the moving ones only: a
// sleeping body has no velocity to damp and no motion to predict (its
// predicted pose is read only when awake, after it is predicted anew), and
// kinematic bodies are all among the non-static ones.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
        // Bullet owns its island manager and frees it as one of its own.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* room = btAlignedAlloc(sizeof(BodyIslands), 16);
        islands_ = new (room) BodyIslands(m_nonStaticRigidBodies);
        m_islandManager = islands_;
        awake_.reserve(1024);
    }

    /// Takes down the bodies awake once the wheels have run (they wake what
    /// they drive and stand on): the step's walks up to the islands, which may
    /// wake more, visit these alone.
    void noteAwake() {
        awake_.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->isActive()) awake_.push_back(m_nonStaticRigidBodies[i]);
    }

    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        islands_->objectsChanged();
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        islands_->objectsChanged();
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    void addRigidBody(btRigidBody* body) override {
        islands_->objectsChanged();
        btDiscreteDynamicsWorld::addRigidBody(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        islands_->objectsChanged();
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override {
        islands_->objectsChanged();
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (btRigidBody* body : awake_) {
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
    // A sleeping body's hit fraction, which Bullet resets here too, is reset
    // again with the islands before anything reads it.
    void createPredictiveContacts(btScalar timeStep) override {
        releasePredictiveContacts();
        if (!awake_.empty()) createPredictiveContactsInternal(awake_.data(), static_cast<int>(awake_.size()), timeStep);
    }
    // The bounds of the awake bodies only: static colliders sleep and keep
    // theirs, and the triggers riding on bodies are refreshed with their
    // poses after each step (writeBodyPoses), so a walk of every object
    // would change none of them.
    void updateAabbs() override {
        for (btRigidBody* body : awake_)
            if (body->isActive()) updateSingleAabb(body);
    }
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }

private:
    BodyIslands* islands_ = nullptr;   // owned by Bullet as its island manager
    std::vector<btRigidBody*> awake_;  // the bodies awake after the wheels ran, in the world's order
};

/// Grows a pair cache's tables to hold at least the given number of pairs by
/// adding and removing pairs of stand-in proxies (its tables never shrink).
void primePairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    // n proxies make n(n-1)/2 pairs, so few are needed: for 256 pairs, 23 proxies give 253 and are
    // too few, 24 give 276.
    int proxies = 2;
    while (proxies * (proxies - 1) / 2 < pairs) ++proxies;
    std::vector<btBroadphaseProxy> standIns(static_cast<std::size_t>(proxies));
    for (int i = 0; i < proxies; ++i) {
        // The hashed cache tells pairs apart by these ids, so they must differ; equal ids would
        // fold pairs together and the tables would not grow.
        standIns[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
        standIns[static_cast<std::size_t>(i)].m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        standIns[static_cast<std::size_t>(i)].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    int added = 0;
    for (int i = 0; i < proxies && added < pairs; ++i)
        for (int j = i + 1; j < proxies && added < pairs; ++j, ++added)
            cache.addOverlappingPair(&standIns[static_cast<std::size_t>(i)], &standIns[static_cast<std::size_t>(j)]);
    added = 0;
    for (int i = 0; i < proxies && added < pairs; ++i)
        for (int j = i + 1; j < proxies && added < pairs; ++j, ++added)
            cache.removeOverlappingPair(&standIns[static_cast<std::size_t>(i)], &standIns[static_cast<std::size_t>(j)],
                                        &dispatcher);
}
}  // namespace

constexpr float kBroadphasePrediction = 0.5f;

// The pool is shared by the process, so the number covers all physics worlds together.
std::size_t PhysicsWorld::bulletHeapAllocations() { return gBulletPool.pool.systemAllocations(); }

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : settings_(settings) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    const int pairs = std::max(64, settings_.expectedContactPairs);
    primePool();
    dispatcher_ = std::make_unique<ReservedDispatcher>(configuration_.get(), pairs);
    pairCache_ = std::make_unique<btHashedOverlappingPairCache>();
    primePairCache(*pairCache_, *dispatcher_, 4 * pairs);
    auto broadphase = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    // A moving body's box in the tree reaches this share of its half size
    // ahead along its motion: a car at town speed is re-inserted (and met
    // against the city's tree) every few steps instead of every step.
    broadphase->m_prediction = kBroadphasePrediction;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
    filter_ = std::make_unique<FilterCallback>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(toBt(settings_.gravity));
    // Static colliders keep their bounds; moved ones are refreshed one by one.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
    world_->setInternalTickCallback(&PhysicsWorld::preTick, this, true);
    colliders_.reserve(static_cast<std::size_t>(settings_.expectedColliders));
    bodies_.reserve(256);
    wheels_.reserve(256);
    changed_.reserve(static_cast<std::size_t>(settings_.expectedColliders) + 256);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the service must not call back into it.
    for (Collider* c : colliders_) {
        // A plain unwatch() is enough here, as the list of changes dies with the world. The Bullet
        // object must leave the world before the world goes; the component still owns it.
        c->link_.unwatch();
        if (c->standalone_) world_->removeCollisionObject(c->standalone_.get());
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->worldIndex_ = -1;
    }
    for (Rigidbody* b : bodies_) {
        b->link_.unwatch();
        if (b->body_) world_->removeRigidBody(b->body_.get());
        b->world_ = nullptr;
        b->worldIndex_ = -1;
    }
    for (WheelCollider* w : wheels_) {
        w->world_ = nullptr;
        w->body_ = nullptr;
        w->worldIndex_ = -1;
    }
    contacts_.clear();
}

// Ignores values that are not finite. Bodies with wheels are marked so that runVehicles() shares
// out their sprung mass again.
void PhysicsWorld::setGravity(const Vec3& g) {
    if (!math::isFinite(g)) return;
    settings_.gravity = g;
    world_->setGravity(toBt(g));
    for (Rigidbody* b : bodies_) {
        b->sprungDirty_ = true;
        // Keeps a body that opted out of gravity at zero after the world's value has changed.
        if (b->body_ && !b->useGravity_) b->body_->setGravity(btVector3(0, 0, 0));
    }
}

// ---- registration -------------------------------------------------------------

Rigidbody* PhysicsWorld::bodyFor(const Collider& c) const {
    // Walks from the collider's own object upwards and takes the nearest body registered in this
    // world. A body that is not registered is passed over, so the collider then belongs to the
    // next one above.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* b = o->getComponent<Rigidbody>(); b && b->world_ == this) return b;
    return nullptr;
}

void PhysicsWorld::addCollider(Collider& c) {
    c.world_ = this;
    c.worldIndex_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&c);
    // The owner must be known before colliderChanged(), which marks the owner for rebuilding too.
    // No shape is made here; that waits for the next syncFromScene().
    c.body_ = bodyFor(c);
    link(c.link_, c.transform(), &c, nullptr);
    colliderChanged(c);
}

// The owner's compound, mass shares and inertia depend on this collider, so the body is marked
// along with it.
void PhysicsWorld::colliderChanged(Collider& c) {
    c.shapeDirty_ = true;
    structureDirty_ = true;
    if (c.body_) c.body_->shapeDirty_ = true;
}

// Moves a collider between the per-layer counts of static colliders; -1 stands for not counted.
// Going from layer 3 to 5 lowers count 3 and raises count 5. The mask is then built anew, since a
// layer's bit may go only when its last collider has gone.
void PhysicsWorld::countStatic(Collider& c, int layer) {
    if (c.staticLayer_ >= 0) --staticColliders_[static_cast<std::size_t>(c.staticLayer_)];
    c.staticLayer_ = layer;
    if (layer >= 0) ++staticColliders_[static_cast<std::size_t>(layer)];
    staticLayers_ = 0;
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        if (staticColliders_[static_cast<std::size_t>(i)] > 0) staticLayers_ |= 1u << i;
}

void PhysicsWorld::detachStandalone(Collider& c) {
    countStatic(c, -1);
    if (!c.standalone_) return;
    // The near-object grids hold plain pointers to these objects and must be rebuilt before they
    // are used again. For the same reason the object leaves the world before it is freed.
    nearStale_ = true;
    world_->removeCollisionObject(c.standalone_.get());
    c.standalone_.reset();
}

// Clears what still points at the collider (queued change, contacts, own object, compound child)
// before its shape is freed at the end.
void PhysicsWorld::removeCollider(Collider& c) {
    unlink(c.link_);
    contacts_.forget(&c);
    detachStandalone(c);
    if (Rigidbody* b = c.body_; b && b->compound_ && c.shape_) {
        // The shape goes with the collider: drop it from the compound now.
        b->compound_->removeChildShape(c.shape_.get());
        std::erase(b->colliders_, &c);
        // Bullet's cached pair algorithms were made for the old list of children; dropping them
        // makes it create new ones instead of using child indices that have shifted.
        if (b->body_->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(b->body_->getBroadphaseHandle(), dispatcher_.get());
        bodyChanged(*b);
    }
    swapRemove(colliders_, c);
    c.world_ = nullptr;
    c.body_ = nullptr;
    c.shape_.reset();
    c.shapeDirty_ = true;
}

// Makes the body's Bullet objects but does not add them to the world: rebuildBody() does that at
// the next sync, once the shapes below it are known.
void PhysicsWorld::addBody(Rigidbody& b) {
    nearStale_ = true;
    b.world_ = this;
    b.worldIndex_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
    b.compound_ = std::make_unique<btCompoundShape>(false, 8);
    // The inertia of (1, 1, 1) is a placeholder that rebuildBody() replaces. Bullet's damping
    // stays at zero because runVehicles() applies drag itself.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.compound_.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.body_ = std::make_unique<btRigidBody>(info);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyTag);
    link(b.link_, b.transform(), nullptr, &b);
    const Transform& t = b.transform();
    // Both poses start equal, so interpolation before the first step shows the body where it
    // stands.
    b.currentPosition_ = b.previousPosition_ = t.position();
    b.currentRotation_ = b.previousRotation_ = t.rotation();
    // Colliders and wheels below now belong to this body.
    for (Collider* c : colliders_) {
        // Takes over colliders for which this body is now the nearest one above: formerly static
        // ones, and those of a body higher up.
        if (c->body_ == &b || bodyFor(*c) != &b) continue;
        // The former owner loses the shape at once, since rebuildCollider() will free it and by
        // then knows only the new owner.
        if (c->body_) {
            c->body_->shapeDirty_ = true;
            if (c->body_->compound_ && c->shape_) {
                c->body_->compound_->removeChildShape(c->shape_.get());
                std::erase(c->body_->colliders_, c);
            }
        }
        c->body_ = &b;
        c->shapeDirty_ = true;
    }
    for (WheelCollider* w : wheels_)
        if (!w->body_ && w->gameObject().getComponentInParent<Rigidbody>() == &b) {
            w->body_ = &b;
            b.wheels_.push_back(w);
        }
    bodyChanged(b);
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    nearStale_ = true;
    unlink(b.link_);
    if (b.body_->isInWorld()) world_->removeRigidBody(b.body_.get());
    swapRemove(bodies_, b);
    b.world_ = nullptr;
    while (b.compound_->getNumChildShapes() > 0)
        b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    for (Collider* c : colliders_) {
        if (c->body_ != &b) continue;
        c->body_ = bodyFor(*c);
        colliderChanged(*c);
    }
    for (WheelCollider* w : b.wheels_) w->body_ = nullptr;
    b.wheels_.clear();
    b.colliders_.clear();
    b.body_.reset();
    b.compound_.reset();
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    b.shapeDirty_ = true;
    b.sprungDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    w.world_ = this;
    w.worldIndex_ = static_cast<std::int32_t>(wheels_.size());
    wheels_.push_back(&w);
    // A wheel whose body is registered later stays without one for now; addBody() then picks it
    // up.
    Rigidbody* b = w.gameObject().getComponentInParent<Rigidbody>();
    if (b && b->world_ == this) {
        w.body_ = b;
        b->wheels_.push_back(&w);
        b->sprungDirty_ = true;
    } else {
        w.log().print("WheelCollider on \"", w.gameObject().name(), "\" has no rigid body above it; it stays inert");
    }
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    if (Rigidbody* b = w.body_) {
        std::erase(b->wheels_, &w);
        b->sprungDirty_ = true;
    }
    swapRemove(wheels_, w);
    w.world_ = nullptr;
    w.body_ = nullptr;
    w.grounded_ = false;
}

// ---- building -------------------------------------------------------------------

void PhysicsWorld::attachStandalone(Collider& c) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    object->setUserPointer(&c);
    object->setUserIndex(kStandaloneTag);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(c.friction_);
    object->setRestitution(c.restitution_);
    const Transform& t = c.transform();
    // Negative scales count by their size, for the shape as well as for the offset of its centre.
    const Vec3 scale = glm::abs(t.lossyScale());
    object->setWorldTransform(toBt(t.position() + t.rotation() * (c.center_ * scale), t.rotation()));
    // A static collider sleeps so the world skips its bounds every step; a
    // trigger riding on a body stays awake to meet static colliders.
    object->forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    c.standalone_ = std::move(object);
    nearStale_ = true;
    // Marks the present pose as handled, so syncCollider() does nothing until the transform
    // changes again.
    c.syncedChange_ = t.changeCount();
    // A trigger riding on a body moves, so it must not count as static: sphereCast() relies on
    // these counts to skip static colliders.
    if (!c.body_) countStatic(c, c.syncedLayer_);
}

void PhysicsWorld::rebuildCollider(Collider& c) {
    detachStandalone(c);
    if (Rigidbody* b = c.body_; b && b->compound_ && c.shape_) {
        b->compound_->removeChildShape(c.shape_.get());
        std::erase(b->colliders_, &c);
        b->shapeDirty_ = true;
    }
    c.shape_.reset();
    c.shapeDirty_ = false;
    c.syncedLayer_ = c.gameObject().layer();
    const Vec3 scale = glm::abs(c.transform().lossyScale());
    const bool onBody = c.body_ && !c.trigger_;
    c.shape_ = c.buildShape(scale, onBody);
    if (!c.shape_) {
        c.refuse("shape (zero size or no mesh)");
        return;
    }
    c.shape_->setUserPointer(&c);
    c.volume_ = c.volume(scale);
    if (onBody)
        c.body_->shapeDirty_ = true;
    else
        attachStandalone(c);
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    nearStale_ = true;
    b.shapeDirty_ = false;
    btRigidBody& body = *b.body_;
    if (body.isInWorld()) world_->removeRigidBody(&body);
    btCompoundShape& compound = *b.compound_;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    b.colliders_.clear();
    for (Collider* c : colliders_)
        if (c->body_ == &b && c->shape_) b.colliders_.push_back(c);

    // Solid colliders: poses in the body object's frame, mass shares by volume.
    const Transform& frame = b.transform();
    const Vec3 framePos = frame.position();
    const Quat frameRot = frame.rotation();
    float totalVolume = 0;
    Vec3 centroid(0);
    std::uint32_t layerBits = 0;
    for (Collider* c : b.colliders_) {
        layerBits |= 1u << c->gameObject().layer();
        if (c->trigger_) continue;
        const Transform& t = c->transform();
        const Vec3 scale = glm::abs(t.lossyScale());
        poseInFrame(frame, t, c->bodyLocalPosition_, c->bodyLocalRotation_);
        c->bodyLocalPosition_ += c->bodyLocalRotation_ * (c->center_ * scale);
        totalVolume += c->volume_;
        centroid += c->volume_ * c->bodyLocalPosition_;
    }
    if (!b.customCenterOfMass_) b.centerOfMass_ = totalVolume > 0 ? centroid / totalVolume : Vec3(0);
    const Vec3 com = b.centerOfMass_;

    btVector3 inertia(0, 0, 0);
    for (Collider* c : b.colliders_) {
        if (c->trigger_) {
            poseInFrame(frame, c->transform(), c->bodyLocalPosition_, c->bodyLocalRotation_);
            const Vec3 scale = glm::abs(c->transform().lossyScale());
            c->bodyLocalPosition_ += c->bodyLocalRotation_ * (c->center_ * scale);
            continue;
        }
        const btTransform child = toBt(c->bodyLocalPosition_ - com, c->bodyLocalRotation_);
        compound.addChildShape(child, c->shape_.get());
        // Parallel axes: the child's own moments turned into the body's axes plus m·d².
        const float share = totalVolume > 0 ? b.mass_ * c->volume_ / totalVolume : 0;
        btVector3 own;
        c->shape_->calculateLocalInertia(share, own);
        const btMatrix3x3 r = child.getBasis();
        const btMatrix3x3 local = r.scaled(own) * r.transpose();
        const btVector3 d = child.getOrigin();
        inertia += btVector3(local[0][0] + share * (d.y() * d.y() + d.z() * d.z()),
                             local[1][1] + share * (d.x() * d.x() + d.z() * d.z()),
                             local[2][2] + share * (d.x() * d.x() + d.y() * d.y()));
    }
    if (!b.customInertia_) {
        // A body without solid colliders turns like a ball of radius 0.5 m.
        if (compound.getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * (0.1f * b.mass_);
        b.inertia_ = toGlm(inertia);
    }
    compound.recalculateLocalAabb();
    b.layerBits_ = layerBits != 0 ? layerBits : 1u << b.gameObject().layer();

    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(b.mass_, toBt(b.inertia_));
    }
    body.setCollisionFlags(flags);
    int bodyFlags = body.getFlags();
    if (b.useGravity_)
        bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(bodyFlags);
    body.updateInertiaTensor();
    for (Collider* c : b.colliders_)
        if (!c->trigger_) {
            body.setFriction(c->friction_);
            body.setRestitution(c->restitution_);
            break;
        }
    // Bullet sweeps only convex bodies; ours are compounds, so the world clamps
    // fast motion itself after each step (clampFastMotion).
    body.setCcdMotionThreshold(0);
    b.sweptRadius_ = 0;
    if (b.ccd_ != CollisionDetectionMode::Discrete && compound.getNumChildShapes() > 0) {
        btVector3 lo, hi;
        compound.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // A small ball: it must stay inside the body's solid part, or it hits
        // kerbs and ramps that the body itself (on its wheels) passes over.
        b.sweptRadius_ = std::min(kMaxSweptRadius, 0.8f * std::min(half.x(), std::min(half.y(), half.z())));
    }

    const btTransform pose = toBt(framePos + frameRot * com, frameRot);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.syncedChange_ = frame.changeCount();
    world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b.useGravity_) body.setGravity(btVector3(0, 0, 0));
    body.forceActivationState(b.kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.sprungDirty_ = true;
}

// ---- stepping -----------------------------------------------------------------

void PhysicsWorld::teleport(Rigidbody& b) {
    const Transform& t = b.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    const btTransform pose = toBt(p + q * b.centerOfMass_, q);
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    // Refreshes the bounds now, so that a cast made before the next step finds the body at its new
    // place.
    world_->updateSingleAabb(b.body_.get());
    movingStale_ = true;
    b.body_->activate(true);
    // Previous and current pose become equal, otherwise interpolation would draw the body sliding
    // across the jump. Clearing interpolatedShown_ below likewise keeps restorePhysicsPoses() from
    // acting on it.
    b.previousPosition_ = b.currentPosition_ = p;
    b.previousRotation_ = b.currentRotation_ = q;
    b.syncedChange_ = t.changeCount();
    b.interpolatedShown_ = false;
}

void PhysicsWorld::link(PhysicsLink& l, Transform& t, Collider* c, Rigidbody* b) {
    l.world = this;
    l.collider = c;
    l.body = b;
    l.queued = false;
    l.watch(t);
}

void PhysicsWorld::unlink(PhysicsLink& l) {
    l.unwatch();
    // A queued link must leave the list, because the component that holds it may be gone by the
    // next sync.
    if (l.queued) std::erase(changed_, &l);
    l.queued = false;
    l.world = nullptr;
}

void PhysicsWorld::linkChanged(PhysicsLink& l) {
    // The flag keeps a transform that moves many times between syncs to a single entry.
    if (l.queued) return;
    l.queued = true;
    changed_.push_back(&l);
}

void PhysicsLink::watchedTransformChanged() {
    // World is null after unlink(), when there is nobody to tell.
    if (world) world->linkChanged(*this);
}

void PhysicsWorld::syncFromScene() {
    // Only what moved, changed layer or switched since the last sync (casts
    // call this, and a city has thousands of colliders that never move).
    if (!structureDirty_ && !pendingMoves_ && changed_.empty()) return;
    if (structureDirty_) {
        structureDirty_ = false;
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            if (colliders_[i]->shapeDirty_) rebuildCollider(*colliders_[i]);
        for (Rigidbody* b : bodies_)
            if (b->shapeDirty_) rebuildBody(*b);
    }
    if (pendingMoves_) {
        pendingMoves_ = false;
        for (Rigidbody* b : bodies_) {
            if (!b->hasPendingMove_) continue;
            b->hasPendingMove_ = false;
            // Told to the link: synced below with the other changes.
            b->transform().setPositionAndRotation(b->pendingPosition_, b->pendingRotation_);
            if (!b->kinematic_) teleport(*b);
        }
    }
    // An index loop: syncing may write transforms, which adds to the list.
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        PhysicsLink& l = *changed_[i];
        l.queued = false;
        if (l.body)
            syncBody(*l.body);
        else if (l.collider)
            syncCollider(*l.collider);
    }
    changed_.clear();
}

void PhysicsWorld::syncBody(Rigidbody& b) {
    const Transform& t = b.transform();
    if (b.kinematic_) {
        // Bullet derives the kinematic velocity from this pose change.
        const Quat q = t.rotation();
        b.body_->setWorldTransform(toBt(t.position() + q * b.centerOfMass_, q));
        // A dynamic body also arrives here after the world's own writes to its transform. Then the
        // counts match and nothing happens; a teleport at that point would wipe out the previous
        // pose needed for interpolation.
        b.syncedChange_ = t.changeCount();
    } else if (t.changeCount() != b.syncedChange_) {
        teleport(b);
    } else {
        (void)t.position();  // read, so that its next move is told
    }
}

void PhysicsWorld::syncCollider(Collider& c) {
    const int layer = c.gameObject().layer();
    if (layer != c.syncedLayer_) {
        c.syncedLayer_ = layer;
        if (c.staticLayer_ >= 0) countStatic(c, layer);
        btCollisionObject* o =
            c.standalone_ ? c.standalone_.get() : (c.body_ && c.body_->body_ ? c.body_->body_.get() : nullptr);
        if (c.body_ && !c.trigger_) {
            c.body_->layerBits_ = 0;
            for (Collider* s : c.body_->colliders_) c.body_->layerBits_ |= 1u << s->gameObject().layer();
        }
        if (o && o->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
    }
    // Colliders of a body follow the body; their own moves do not matter.
    if (!c.standalone_ || c.body_) return;
    const Transform& t = c.transform();
    const Vec3 p = t.position();  // read, so that its next move is told
    if (t.changeCount() == c.syncedChange_) return;
    c.syncedChange_ = t.changeCount();
    const Vec3 scale = glm::abs(t.lossyScale());
    c.standalone_->setWorldTransform(toBt(p + t.rotation() * (c.center_ * scale), t.rotation()));
    world_->updateSingleAabb(c.standalone_.get());
    if (!nearStale_ && !staticGrid_.moved(*c.standalone_)) nearStale_ = true;
}

// Sorts Bullet's objects into a moving and a static grid. Triggers attached to a body go with the
// moving ones, though Bullet has them as static objects.
void PhysicsWorld::rebuildNearObjects() {
    nearStale_ = false;
    movingObjects_.clear();
    for (Rigidbody* b : bodies_) {
        if (b->body_) movingObjects_.push_back(b->body_.get());
        for (Collider* c : b->colliders_)
            if (c->standalone_) movingObjects_.push_back(c->standalone_.get());
    }
    staticObjects_.clear();
    for (Collider* c : colliders_)
        if (c->standalone_ && !c->body_) staticObjects_.push_back(c->standalone_.get());
    staticGrid_.build(staticObjects_);
    movingGrid_.build(movingObjects_);
    movingStale_ = false;
}

int PhysicsWorld::gatherNear(const btVector3& lo, const btVector3& hi, std::span<btCollisionObject*> out) {
    int n = 0;
    forEachNear(lo, hi, true, [&](btCollisionObject& o) {
        if (n >= 0 && n < static_cast<int>(out.size()))
            out[static_cast<std::size_t>(n++)] = &o;
        else
            n = -1;
    });
    return n;
}

void PhysicsWorld::beginFrame(Runtime& runtime) {
    runtime_ = &runtime;
    // Puts the physics poses back in place of the blended ones shown last frame, so that the frame
    // starts from the simulated state.
    restorePhysicsPoses();
}

void PhysicsWorld::primePool() const {
    // Ready for many pairs meeting at once: their algorithms' small arrays and caches.
    const int pairs = std::max(64, settings_.expectedContactPairs);
    for (std::size_t size = 16; size <= 1024; size *= 2) gBulletPool.pool.prepare(size, pairs / 4);
}

void PhysicsWorld::physicsStep(Runtime& runtime, float dt) {
    runtime_ = &runtime;
    if (!(dt > 0)) return;
    syncFromScene();
    // A scene that grew took blocks the pool kept for new pairs (a compound
    // pair's cache forms when two cars first meet): its room is made again
    // once, here, and not while the scene's objects only switch off and on.
    if (const std::size_t objects = colliders_.size() + bodies_.size(); objects > primedObjects_) {
        primedObjects_ = objects;
        primePool();
    }
    for (Rigidbody* b : bodies_) {
        b->stepStartVelocity_ = toGlm(b->body_->getLinearVelocity());
        b->stepStartAngularVelocity_ = toGlm(b->body_->getAngularVelocity());
        b->stepStartCenter_ = toGlm(b->body_->getCenterOfMassPosition());
    }
    // One Bullet step of exactly dt: the runtime already runs a fixed step.
    world_->stepSimulation(dt, 0, dt);
    writeBodyPoses();
    movingStale_ = true;  // the step and the poses moved the bodies' bounds
    collectContacts();
}

void PhysicsWorld::preTick(btDynamicsWorld* world, float dt) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->runVehicles(dt);
    static_cast<SteppedWorld*>(world)->noteAwake();
}

void PhysicsWorld::runVehicles(float dt) {
    for (Rigidbody* b : bodies_) {
        btRigidBody& body = *b->body_;
        if (b->kinematic_ || !body.isActive()) continue;
        // Drag as a fraction of velocity lost per second.
        const float keep = std::max(0.0f, 1 - b->drag_ * dt);
        const float keepSpin = std::max(0.0f, 1 - b->angularDrag_ * dt);
        if (keep != 1) body.setLinearVelocity(body.getLinearVelocity() * keep);
        if (keepSpin != 1) body.setAngularVelocity(body.getAngularVelocity() * keepSpin);
        if (b->wheels_.empty()) continue;
        // Shared out here rather than at each change, so several changes between steps cost one
        // calculation, and it is done before the wheels use it.
        if (b->sprungDirty_) {
            b->sprungDirty_ = false;
            VehicleSimulation::distributeSprungMass(*b);
        }
        VehicleSimulation::step(*this, *b, dt);
    }
}

void PhysicsWorld::writeBodyPoses() {
    for (Rigidbody* b : bodies_) {
        btRigidBody& body = *b->body_;
        Transform& t = b->transform();
        b->previousPosition_ = b->currentPosition_;
        b->previousRotation_ = b->currentRotation_;
        if (!b->kinematic_ && body.isActive()) {
            if (b->sweptRadius_ > 0) clampFastMotion(*b);
            btVector3 w = body.getAngularVelocity();
            if (w.length2() > b->maxAngularVelocity_ * b->maxAngularVelocity_)
                body.setAngularVelocity(w * (b->maxAngularVelocity_ / w.length()));
            const btTransform& pose = body.getWorldTransform();
            const Quat q = glm::normalize(toGlm(pose.getRotation()));
            b->currentRotation_ = q;
            b->currentPosition_ = toGlm(pose.getOrigin()) - q * b->centerOfMass_;
            t.setPositionAndRotation(b->currentPosition_, b->currentRotation_);
            b->syncedChange_ = t.changeCount();
        } else if (b->kinematic_) {
            b->currentPosition_ = t.position();
            b->currentRotation_ = t.rotation();
        }
        for (Collider* c : b->colliders_) {
            if (!c->trigger_ || !c->standalone_) continue;
            c->standalone_->setWorldTransform(toBt(b->currentPosition_ + b->currentRotation_ * c->bodyLocalPosition_,
                                                   b->currentRotation_ * c->bodyLocalRotation_));
            world_->updateSingleAabb(c->standalone_.get());
        }
    }
}

namespace {
/// The first solid obstacle on a body's path: not itself, not a trigger,
/// only layers it collides with, only surfaces it moves into.
class MotionSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MotionSweep(const btCollisionObject* self, btOverlapFilterCallback& filter, const btVector3& from,
                const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || !o->hasContactResponse()) return false;
        // Uses the same rules as the broadphase, so the sweep cannot be stopped by something the
        // body would pass through anyway.
        return filter_.needBroadphaseCollision(proxy, const_cast<btCollisionObject*>(self_)->getBroadphaseHandle());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = bt::worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // Drops surfaces the body leaves or slides along, whose normal does not oppose the motion.
        // Otherwise the road under a car could stop its forward motion.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const btCollisionObject* self_;
    btOverlapFilterCallback& filter_;
};
}  // namespace

// Sweeps a small ball from the centre at the start of the step to the centre after it, and pulls
// the body back to the first obstacle. Only the straight motion is covered; the rotation stays as
// the step left it.
void PhysicsWorld::clampFastMotion(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    const btVector3 from = toBt(b.stepStartCenter_);
    const btVector3 to = body.getCenterOfMassPosition();
    // Motion shorter than the ball cannot skip a collider the step would miss.
    if ((to - from).length2() < b.sweptRadius_ * b.sweptRadius_) return;
    // For a ball of 0.25 m and a step of 0.02 s, sweeps begin at 12.5 m/s.
    btSphereShape ball(b.sweptRadius_);
    MotionSweep sweep(&body, *filter_, from, to);
    const btQuaternion identity(0, 0, 0, 1);
    world_->convexSweepTest(&ball, btTransform(identity, from), btTransform(identity, to), sweep);
    if (!sweep.hasHit()) return;
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Stopped at the surface: the motion into it goes too, as in a contact,
    // or the next step would be clamped back to the same place forever.
    const btVector3 n = sweep.m_hitNormalWorld.normalized();
    const btVector3 v = body.getLinearVelocity();
    // Negative means moving into the surface. With v = (30, 0, -5) and n = (-1, 0, 0), into is -30
    // and the result is (0, 0, -5): the part along the wall is kept.
    const btScalar into = v.dot(n);
    if (into < 0) body.setLinearVelocity(v - n * into);
    world_->updateSingleAabb(&body);
}

void PhysicsWorld::afterPhysics(Runtime& runtime) { showInterpolated(runtime.time().interpolationAlpha()); }

// Alpha 0 shows the pose before the last step, 1 the pose after it. Only the transform changes,
// not Bullet's body, and the new change count is noted so that no teleport follows.
void PhysicsWorld::showInterpolated(float alpha) {
    for (Rigidbody* b : bodies_) {
        if (b->interpolation_ != RigidbodyInterpolation::Interpolate || b->kinematic_) continue;
        Transform& t = b->transform();
        if (t.changeCount() != b->syncedChange_) continue;  // game code moved it: a teleport follows
        t.setPositionAndRotation(glm::mix(b->previousPosition_, b->currentPosition_, alpha),
                                 glm::slerp(b->previousRotation_, b->currentRotation_, alpha));
        b->syncedChange_ = t.changeCount();
        b->interpolatedShown_ = true;
    }
}

void PhysicsWorld::restorePhysicsPoses() {
    for (Rigidbody* b : bodies_) {
        if (!b->interpolatedShown_) continue;
        b->interpolatedShown_ = false;
        Transform& t = b->transform();
        // A changed count means that the game moved the body after the blended pose was shown.
        // That move wins, and the next sync teleports the body there.
        if (t.changeCount() != b->syncedChange_) continue;
        t.setPositionAndRotation(b->currentPosition_, b->currentRotation_);
        b->syncedChange_ = t.changeCount();
    }
}

// ---- contacts -----------------------------------------------------------------

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kStandaloneTag) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    // A hit on a body is useful only with a valid child index: -1, or an index left over from a
    // larger compound, gives null and callers skip the contact.
    if (!b->compound_ || childIndex < 0 || childIndex >= b->compound_->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(b->compound_->getChildShape(childIndex)->getUserPointer());
}

std::uint32_t PhysicsWorld::layerBitsOf(const btCollisionObject* object) const {
    if (object->getUserIndex() == kStandaloneTag)
        return 1u << static_cast<const Collider*>(object->getUserPointer())->gameObject().layer();
    if (object->getUserIndex() == kBodyTag) return static_cast<const Rigidbody*>(object->getUserPointer())->layerBits_;
    // No bits, so an object without a tag matches no mask.
    return 0;
}

namespace {
// Gives zero for colliders without an active body, so static ones count as standing still.
Vec3 preStepPointVelocity(const Collider& c, const Vec3& point) {
    const Rigidbody* b = c.attachedRigidbody();
    if (!b || !b->isActiveAndEnabled()) return Vec3(0);
    return b->pointVelocityBeforeStep(point);
}
}  // namespace

void PhysicsWorld::collectContacts() {
    contacts_.begin();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const bool trigger =
            ((oa->getCollisionFlags() | ob->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        if (!oa->isActive() && !ob->isActive() && keepResting(*m, trigger)) continue;
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            const float distance = pt.getDistance();
            if (distance > (trigger ? 0.0f : kContactDistance)) continue;
            Collider* ca = colliderOf(oa, pt.m_index0);
            Collider* cb = colliderOf(ob, pt.m_index1);
            if (!ca || !cb || !layers_.collides(ca->gameObject().layer(), cb->gameObject().layer())) continue;
            ContactPoint cp;
            cp.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
            cp.normal = toGlm(pt.m_normalWorldOnB);
            cp.separation = distance;
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            contacts_.add(ca, cb, cp, preStepPointVelocity(*ca, cp.point) - preStepPointVelocity(*cb, cp.point));
            if (trigger || distance > -kPenetrationSlop) continue;
            // Limit how fast an overlap pushes a body out.
            const btVector3 normal = pt.m_normalWorldOnB;
            for (int side = 0; side < 2; ++side) {
                const btCollisionObject* o = side == 0 ? oa : ob;
                if (!isDynamicBody(o)) continue;
                auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(o));
                const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
                const btVector3 out = side == 0 ? normal : -normal;
                const float speed = body->getLinearVelocity().dot(out);
                if (speed > rb->maxDepenetrationVelocity_)
                    body->setLinearVelocity(body->getLinearVelocity() - out * (speed - rb->maxDepenetrationVelocity_));
            }
        }
    }
    contacts_.dispatch();
}

// Tries to carry a sleeping pair over from the last step. Returning false is not an error; it
// sends collectContacts() the long way.
bool PhysicsWorld::keepResting(const btPersistentManifold& m, bool trigger) {
    // Both objects asleep: the step did not touch the manifold, so its pair
    // is as the last step collected it, unless a velocity or a layer changed.
    const btCollisionObject* oa = m.getBody0();
    const btCollisionObject* ob = m.getBody1();
    // Objects of one collider each give every point the same pair.
    const auto single = [](const btCollisionObject* o) {
        return o->getUserIndex() == kStandaloneTag ||
               (o->getUserIndex() == kBodyTag &&
                static_cast<const Rigidbody*>(o->getUserPointer())->compound_->getNumChildShapes() == 1);
    };
    // If each side has one collider, the first touching point decides for the whole manifold and
    // the loop stops there.
    const bool onePair = single(oa) && single(ob);
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    Vec3 relative(0);
    for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        if (ca && onePair) break;
        Collider* a = colliderOf(oa, pt.m_index0);
        Collider* b = colliderOf(ob, pt.m_index1);
        // Compared before the distance test, so a point of another pair forces the long way even
        // if it is too far apart to count.
        if (ca && (a != ca || b != cb)) return false;  // several pairs in one manifold: the long way
        if (ca || pt.getDistance() > (trigger ? 0.0f : kContactDistance)) continue;
        if (!a || !b || !layers_.collides(a->gameObject().layer(), b->gameObject().layer())) return false;
        ca = a;
        cb = b;
        const Vec3 point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
        relative = preStepPointVelocity(*a, point) - preStepPointVelocity(*b, point);
    }
    // Without a point close enough there is no pair to carry over; otherwise contacts_ has the
    // last word.
    return ca && contacts_.keep(ca, cb, relative);
}

// Ignore matches neither case and gives false, whatever the world's setting is.
bool PhysicsWorld::hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && settings_.queriesHitTriggers);
}

}  // namespace taxi
