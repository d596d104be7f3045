/*
 * Gives objects and components generation-checked slot ids and drives them from creation to
 * destruction, frame by frame. A component on an active object is awoken, queued for its start,
 * and joins the hook lists only after start has run. Those lists may change while one is running,
 * so joining appends and leaving nulls a slot; runHookList reorders before a pass and closes the
 * gaps after it. Destruction either waits in a queue for processDestroys or goes straight to
 * destroyNow, which disables and notifies a whole tree before any of it is freed.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace taxi {

namespace detail {
// Both lookups give null for a stale id, but they dereference the runtime, which must not be null.
GameObject* lookupObject(const Runtime* runtime, SlotId id) { return runtime->objectAt(id); }
Component* lookupComponent(const Runtime* runtime, SlotId id) { return runtime->componentAt(id); }
}  // namespace detail

// Stores the slot id rather than the pointer, so the ref can be checked against the pool after the
// object has gone. A null object leaves both fields at their initial values.
ObjectRef::ObjectRef(const GameObject* object) {
    if (!object) return;
    runtime_ = &object->runtime();
    id_ = object->id();
}

// Reuses the most recently freed slot before growing the vector. The returned id carries the
// slot's current generation, which tells this occupant from earlier ones.
template <typename Item>
SlotId Runtime::Pool<Item>::add(Item* item) {
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].item = item;
    return {index, slots[index].generation};
}

// A stale id is ignored, so removing twice cannot put an index on the free list twice. Example:
// removing {3, 1} raises slot 3 to generation 2, and the next add returns {3, 2} while at({3, 1})
// gives null.
template <typename Item>
void Runtime::Pool<Item>::remove(SlotId id) {
    if (id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    slots[id.index].item = nullptr;
    // Skip 0 on wrap-around: it is the null generation.
    if (++slots[id.index].generation == 0) slots[id.index].generation = 1;
    free.push_back(id.index);
}

template <typename Item>
Item* Runtime::Pool<Item>::at(SlotId id) const {
    if (id.generation == 0 || id.index >= slots.size()) return nullptr;
    const auto& s = slots[id.index];
    return s.generation == id.generation ? s.item : nullptr;
}

// time_ is declared before scheduler_, so it is already built when the scheduler takes it. The
// reserved sizes are starting capacities, not limits.
Runtime::Runtime() : scheduler_(time_), resources_(*this) {
    for (auto& list : hooks_) list.reserve(256);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
    destroyQueue_.reserve(64);
    componentDestroyQueue_.reserve(16);
    destroyScratch_.reserve(64);
}

// Clearing in the destructor body lets onDisable and onDestroy run while the services and the
// scheduler still exist.
Runtime::~Runtime() { clear(); }

GameObject* Runtime::objectAt(SlotId id) const { return objects_.at(id); }
Component* Runtime::componentAt(SlotId id) const { return components_.at(id); }

// ---- objects ----------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, GameObject* parent) {
    // The object's constructor needs its id, so the slot is taken first with a null item; until
    // the item is filled in below, looking up this id gives null.
    const SlotId id = objects_.add(nullptr);
    auto owned = std::make_unique<GameObject>(*this, std::move(name), id);
    GameObject& o = *owned;
    objects_.slots[id.index].item = &o;
    // owned_ shares its index with the object pool, so a reused slot also reuses its place here.
    if (owned_.size() <= id.index) owned_.resize(id.index + 1);
    owned_[id.index] = std::move(owned);
    ++liveObjects_;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

void Runtime::rootAdded(GameObject& o) { roots_.push_back(&o); }
void Runtime::rootRemoved(GameObject& o) { std::erase(roots_, &o); }

namespace {
// Depth first, a parent before its children. Unless inactive objects are wanted, an inactive
// object hides its whole subtree.
GameObject* findByName(GameObject& o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (GameObject* c : o.children())
        if (GameObject* hit = findByName(*c, name, includeInactive)) return hit;
    return nullptr;
}

// Splits at the first slash: "UI Root/GamePlay/Timer" looks for a root "UI Root" and hands
// "GamePlay/Timer" to its findChild. Leading slashes are dropped, so "/Timer" matches a root only.
// Roots may share a name: when one has no fitting child, the next is tried.
GameObject* findByPath(std::span<GameObject* const> roots, std::string_view path, bool includeInactive) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* root : roots) {
        if (root->name() != first || (!includeInactive && !root->activeInHierarchy())) continue;
        GameObject* at = rest.empty() ? root : root->findChild(rest);
        if (at && (includeInactive || at->activeInHierarchy())) return at;
    }
    return nullptr;
}
}  // namespace

GameObject* Runtime::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findByPath(roots_, nameOrPath, false);
    for (GameObject* root : roots_)
        if (GameObject* hit = findByName(*root, nameOrPath, false)) return hit;
    return nullptr;
}

GameObject* Runtime::findIncludingInactive(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findByPath(roots_, nameOrPath, true);
    for (GameObject* root : roots_)
        if (GameObject* hit = findByName(*root, nameOrPath, true)) return hit;
    return nullptr;
}

namespace {
void collectTagged(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag(tag)) out.push_back(&o);
    for (GameObject* c : o.children()) collectTagged(*c, tag, out);
}
}  // namespace

namespace {
GameObject* firstTagged(GameObject& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.compareTag(tag)) return &o;
    for (GameObject* c : o.children())
        if (GameObject* hit = firstTagged(*c, tag)) return hit;
    return nullptr;
}
}  // namespace

GameObject* Runtime::findWithTag(std::string_view tag) const {
    for (GameObject* root : roots_)
        if (GameObject* hit = firstTagged(*root, tag)) return hit;
    return nullptr;
}

// Appends to out without clearing it, so the caller can gather several tags.
void Runtime::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (GameObject* root : roots_) collectTagged(*root, tag, out);
}

// Marks the topmost ancestor, since a scene load looks at the flag on roots only; the whole tree
// around the object survives with it.
void Runtime::keepAlive(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keepAlive_ = true;
}

// ---- components and hooks ----------------------------------------------------

void Runtime::componentAttached(Component& c) {
    c.id_ = components_.add(&c);
    if (c.object_->activeInHierarchy()) componentActivated(c);
}

// Runs awake once in a component's life, even when it is disabled, and onEnable at each activation
// while enabled. Hooks are registered here only if start has already run; otherwise flushStarts
// does it, so no hook comes before start. The startQueued_ flag keeps a component that is toggled
// several times before the flush from being queued twice.
void Runtime::componentActivated(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // awake may have switched the object or the component off.
        if (!c.object_->activeInHierarchy() || c.destroyed_) return;
    }
    if (!c.enabled_) return;
    c.onEnable();
    if (c.started_)
        registerHooks(c);
    else if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.id_);
    }
}

// Routines are stopped even for a disabled or never awoken component. Delayed calls are left alone
// here and are cancelled only on destruction.
void Runtime::componentDeactivated(Component& c) {
    if (c.awoken_ && c.enabled_) {
        c.onDisable();
        unregisterHooks(c);
    }
    scheduler_.stopAll(c);
}

void Runtime::registerHooks(Component& c) {
    if (c.registered_) return;
    c.registered_ = true;
    for (int list = 0; list < Component::kHookLists; ++list) {
        // A component whose base hook once ran in this list has its bit set and is not entered
        // again.
        if (c.unusedHooks_ & (1u << list)) continue;
        auto& hooks = hooks_[list];
        // Appended now, put in place before the list next runs: a list that
        // is running keeps its indices.
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
            if (!*it) continue;
            if ((*it)->executionOrder() > c.executionOrder()) hooksOutOfOrder_[list] = true;
            break;
        }
        c.hookSlot_[list] = static_cast<std::int32_t>(hooks.size());
        hooks.push_back(&c);
    }
}

void Runtime::orderHooks(int list) {
    // Insertion sort: stable, allocation-free, and quick on a list that is
    // sorted but for the few components registered since it last ran.
    auto& hooks = hooks_[list];
    const auto order = [](const Component* c) { return c ? c->executionOrder() : 0; };
    for (std::size_t i = 1; i < hooks.size(); ++i) {
        Component* c = hooks[i];
        if (!c) continue;
        std::size_t j = i;
        while (j > 0 && order(hooks[j - 1]) > c->executionOrder()) {
            hooks[j] = hooks[j - 1];
            --j;
        }
        hooks[j] = c;
    }
    // Sorting moved components about, so every slot index is rewritten; unregisterHooks relies on
    // it to null the right entry.
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i]) hooks[i]->hookSlot_[list] = static_cast<std::int32_t>(i);
    hooksOutOfOrder_[list] = false;
}

// Nulls the entries instead of erasing them, because one of these lists may be running and its
// loop index must stay valid. The gaps are closed at the end of that list's next pass.
void Runtime::unregisterHooks(Component& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    for (int list = 0; list < Component::kHookLists; ++list) {
        if (c.hookSlot_[list] < 0) continue;
        hooks_[list][static_cast<std::size_t>(c.hookSlot_[list])] = nullptr;
        c.hookSlot_[list] = -1;
        hooksHaveHoles_[list] = true;
    }
}

// The queue holds ids, so a component destroyed while waiting resolves to null and is skipped. One
// that is inactive at its turn is dropped with startQueued_ cleared, and its next activation
// queues it again.
void Runtime::flushStarts() {
    // Starts may create components that start in this same flush.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        for (SlotId id : startBatch_) {
            Component* c = components_.at(id);
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so that a component re-enabled inside its own start is not
            // queued for a second one.
            c->started_ = true;
            c->start();
            // start may have switched the component off; its hooks then wait for the next
            // activation.
            if (c->isActiveAndEnabled()) registerHooks(*c);
        }
        startBatch_.clear();
    }
}

void Runtime::runHookList(int list) {
    if (hooksOutOfOrder_[list]) orderHooks(list);
    auto& hooks = hooks_[list];
    const auto bit = static_cast<std::uint8_t>(1u << list);
    // The size is read anew each turn, so a component registered during the pass is appended and
    // still runs in it.
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        Component* c = hooks[i];
        if (!c) continue;
        switch (list) {
            case 0:
                c->fixedUpdate();
                break;
            case 1:
                c->update();
                break;
            case 2:
                c->lateUpdate();
                break;
            default:
                c->onGUI();
                break;
        }
        if (c->unusedHooks_ & bit) {
            // The base hook ran: the component does not use it.
            if (hooks[i] == c) hooks[i] = nullptr;
            c->hookSlot_[list] = -1;
            hooksHaveHoles_[list] = true;
        }
    }
    // Closes the gaps only after the loop, when no index is in use. [A, null, B] becomes [A, B],
    // and B's slot goes from 2 to 1.
    if (!hooksHaveHoles_[list]) return;
    std::size_t j = 0;
    for (Component* c : hooks) {
        if (!c) continue;
        c->hookSlot_[list] = static_cast<std::int32_t>(j);
        hooks[j++] = c;
    }
    hooks.resize(j);
    hooksHaveHoles_[list] = false;
}

void Runtime::runGuiPass() { runHookList(3); }

// ---- destruction --------------------------------------------------------------

void Runtime::destroy(GameObject& object, float delaySeconds) {
    // Repeated calls are dropped once an undelayed one is queued. A delayed request does not set
    // the flag, so an earlier destroy can still overtake it.
    if (object.destroyPending_) return;
    if (delaySeconds <= 0) object.destroyPending_ = true;
    // The deadline is in scaled game time: a delay of 2.5 asked at 10.0 falls due at 12.5, and a
    // time scale of 0 holds it back.
    destroyQueue_.push_back({ObjectRef(&object), time_.timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void Runtime::destroy(Component& component) { componentDestroyQueue_.push_back(Ref<Component>(&component)); }

void Runtime::destroyImmediate(GameObject& object) { destroyNow(object); }

namespace {
// Only collects the tree, parents before children; the disabling is done by the caller.
void disableTree(GameObject& o, std::vector<GameObject*>& order) {
    order.push_back(&o);
    for (GameObject* c : o.children()) disableTree(*c, order);
}
}  // namespace

// Works in passes over the whole tree, so every onDisable comes before the first onDestroy, and
// objects and components still exist while the others get their callbacks.
void Runtime::destroyNow(GameObject& object) {
    object.destroyPending_ = true;
    // The scratch list is borrowed: a destroy from inside an onDestroy gets a fresh one.
    std::vector<GameObject*> tree = std::move(destroyScratch_);
    tree.clear();
    disableTree(object, tree);
    // onDisable for what was live, then onDestroy for what ever woke.
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        for (std::size_t i = 0; i < o->components_.size(); ++i) componentDeactivated(*o->components_[i]);
    }
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_ && !c.destroyed_) c.onDestroy();
            c.destroyed_ = true;
            scheduler_.stopAll(c);
            scheduler_.cancelAllInvokes(c);
        }
    for (GameObject* o : tree)
        for (auto& s : services_) s->objectDestroyed(*o);
    // stopAll and cancelAllInvokes only mark. The sweep releases the routines now, before their
    // owner components are freed.
    scheduler_.sweep();

    // Unlinked from its parent or the roots only after the services were told, so they still find
    // the tree in place.
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else
        rootRemoved(object);
    object.parent_ = nullptr;
    freeObject(object);
    tree.clear();
    // Keeps whichever buffer is larger, as a nested destroy may have left its own here.
    if (tree.capacity() > destroyScratch_.capacity()) destroyScratch_ = std::move(tree);
}

// Children go first. Inactive components are unregistered too, so no hook list keeps a pointer to
// freed memory. The id is copied because the reset at the end deletes the object that holds it.
void Runtime::freeObject(GameObject& object) {
    for (GameObject* c : object.children_) freeObject(*c);
    for (auto& c : object.components_) {
        unregisterHooks(*c);
        components_.remove(c->id_);
    }
    const SlotId id = object.id_;
    objects_.remove(id);
    --liveObjects_;
    owned_[id.index].reset();
}

void Runtime::processDestroys() {
    for (auto& ref : componentDestroyQueue_) {
        Component* c = ref.get();
        if (!c) continue;
        GameObject& o = *c->object_;
        if (o.activeInHierarchy()) componentDeactivated(*c);
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
        scheduler_.stopAll(*c);
        scheduler_.cancelAllInvokes(*c);
        scheduler_.sweep();
        unregisterHooks(*c);
        components_.remove(c->id_);
        std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        // Counted up because the object's component list has changed.
        ++o.componentsVersion_;
    }
    componentDestroyQueue_.clear();

    if (destroyQueue_.empty()) return;
    const double now = time_.timeAsDouble();
    // Loops by index because an onDestroy may queue more objects. Such an entry without a delay is
    // due at the same time value, so it is handled in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (destroyQueue_[i].at > now) continue;
        if (GameObject* o = destroyQueue_[i].object.get()) destroyNow(*o);
        destroyQueue_[i].object.reset();
    }
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.object; });
}

// ---- scenes -------------------------------------------------------------------

void Runtime::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Runtime::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

bool Runtime::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.print("Scene \"", name, "\" couldn't be loaded: it is not registered");
        return false;
    }
    // Only one request is held: a later call in the same frame replaces it.
    requestedScene_ = std::string(name);
    return true;
}

bool Runtime::loadSceneImmediately(std::string_view name) {
    if (!loadScene(name)) return false;
    doSceneLoad();
    return true;
}

// The request is taken out first, so a builder that asks for another scene leaves a new request
// for a later frame. The roots to destroy are copied to a list because destroyNow erases from
// roots_.
void Runtime::doSceneLoad() {
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots_)
        if (!root->keepAlive_) doomed.push_back(root);
    for (GameObject* root : doomed) destroyNow(*root);
    activeScene_ = name;
    time_.physicsPaused_ = false;
    // Every scene's physics steps fall on the same frames, whatever came before.
    time_.accumulator_ = 0;
    auto it = scenes_.find(name);
    if (it != scenes_.end()) it->second(*this);
}

// ---- the frame ----------------------------------------------------------------

void Runtime::frame(float realDeltaSeconds) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(realDeltaSeconds >= 0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = realDeltaSeconds;
    time_.realtime_ += realDeltaSeconds;
    // Real time keeps the full length; only game time is capped and then scaled. With a maximum of
    // 0.25 and a time scale of 2, a frame of 1 s advances the game by 0.5 s.
    const float dt = std::min(realDeltaSeconds, time_.maximumDeltaTime_) * time_.timeScale_;
    time_.deltaTime_ = dt;
    time_.time_ += dt;

    // Input
    for (auto& s : services_) s->beginFrame(*this);
    flushStarts();

    // Physics steps; none while paused, when the accumulator and the
    // interpolation keep their values so that the world resumes as it stood
    const double step = time_.fixedDeltaTime_;
    const int maxSteps = static_cast<int>(std::ceil(time_.maximumDeltaTime_ / step)) + 1;
    if (!time_.physicsPaused_) time_.accumulator_ += dt;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With a
    // step of 0.125 and a maximum of 0.25, maxSteps is ceil(2) + 1 = 3. The pause flag is tested
    // each turn, so a hook can end the stepping.
    while (!time_.physicsPaused_ && time_.accumulator_ >= step - 1e-9 && steps < maxSteps) {
        time_.inPhysicsStep_ = true;
        runHookList(0);
        for (auto& s : services_) s->physicsStep(*this, static_cast<float>(step));
        time_.fixedTime_ += step;
        ++time_.stepCount_;
        scheduler_.runPhysicsStep();
        time_.inPhysicsStep_ = false;
        time_.accumulator_ -= step;
        ++steps;
        // Components created in this step are started before the next one, so their fixed hooks
        // can join it.
        flushStarts();
    }
    // Too far behind: drop the backlog rather than spiral.
    if (time_.accumulator_ > step) time_.accumulator_ = step;
    time_.alpha_ = static_cast<float>(std::clamp(time_.accumulator_ / step, 0.0, 1.0));
    for (auto& s : services_) s->afterPhysics(*this);

    // Frame hooks
    flushStarts();
    runHookList(1);
    // Routines and delayed calls
    scheduler_.runFrameStep();
    // After-frame hooks, then end-of-frame destruction
    runHookList(2);
    processDestroys();
    scheduler_.sweep();
    // Scene load
    if (!requestedScene_.empty()) doSceneLoad();
    // Rendering
    for (auto& s : services_) s->render(*this);
}

// Walks the pool rather than the hook lists, so active components that have not started yet are
// told too. Freed slots hold null.
void Runtime::applicationQuit() {
    for (const auto& slot : components_.slots)
        if (slot.item && slot.item->isActiveAndEnabled()) slot.item->onApplicationQuit();
}

void Runtime::applicationFocus(bool focused) {
    for (const auto& slot : components_.slots)
        if (slot.item && slot.item->isActiveAndEnabled()) slot.item->onApplicationFocus(focused);
}

// Takes roots from the back until none is left, so a root created by an onDestroy is destroyed as
// well. Roots marked to be kept alive are not spared.
void Runtime::clear() {
    requestedScene_.clear();
    while (!roots_.empty()) destroyNow(*roots_.back());
    scheduler_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

}  // namespace taxi
