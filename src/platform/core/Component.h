// Component: a behaviour attached to a scene object. The runtime calls its
// lifecycle hooks on the main thread; every hook is optional.
//
// Hook order: awake (on creation, once the object is active), onEnable,
// start (just before its first frame step), then per frame fixedUpdate (per
// physics step), update, lateUpdate and onGUI; onDisable when it or its
// object is switched off; onDestroy when it goes.
//
// Within each per-frame hook, components run in rising executionOrder(), and
// in the order they started where orders are equal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace taxi {

class GameObject;
class Transform;
class Runtime;
class Time;
class Random;
class Log;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Runtime& runtime() const;
    [[nodiscard]] Time& time() const;
    [[nodiscard]] Random& random() const;
    [[nodiscard]] Log& log() const;
    [[nodiscard]] SlotId id() const { return id_; }

    /// A disabled component gets no hooks but keeps its routines and delayed calls.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Routines: run until their first wait now, then resume in the frame's routine step.
    // They stop when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Delayed calls by name: they survive deactivation and go with the component.
    void invoke(std::string_view name, float delaySeconds, std::function<void()> call);
    void invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds, std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    [[nodiscard]] bool isInvoking(std::string_view name) const;
    [[nodiscard]] bool isInvoking() const;

    /// Where this component's per-frame hooks run among the others: lower
    /// first. Fixed for the component's life.
    [[nodiscard]] virtual int executionOrder() const { return 0; }
    /// Readers of the player's controls run before everything they drive, so
    /// the car feels a key in the frame it goes down.
    static constexpr int kOrderInput = -100;

    // Lifecycle hooks. The base versions report themselves unused so the
    // runtime stops calling them; an override should not call them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() { unusedHooks_ |= kHookFixedUpdate; }
    virtual void update() { unusedHooks_ |= kHookUpdate; }
    virtual void lateUpdate() { unusedHooks_ |= kHookLateUpdate; }
    virtual void onGUI() { unusedHooks_ |= kHookGui; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts, delivered after each physics step to components of both
    // objects. The base versions report themselves unused too, so resting
    // contacts cost no calls to components that ignore them.
    virtual void onTriggerEnter(Collider&) { unusedContactHooks_ |= kContactTriggerEnter; }
    virtual void onTriggerStay(Collider&) { unusedContactHooks_ |= kContactTriggerStay; }
    virtual void onTriggerExit(Collider&) { unusedContactHooks_ |= kContactTriggerExit; }
    virtual void onCollisionEnter(const Collision&) { unusedContactHooks_ |= kContactCollisionEnter; }
    virtual void onCollisionStay(const Collision&) { unusedContactHooks_ |= kContactCollisionStay; }
    virtual void onCollisionExit(const Collision&) { unusedContactHooks_ |= kContactCollisionExit; }
    /// The application is about to end (Runtime::applicationQuit).
    virtual void onApplicationQuit() {}
    /// The window gained or lost the input focus, or the app went to the background.
    virtual void onApplicationFocus(bool /*focused*/) {}

    static constexpr std::uint8_t kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kHookGui = 8;
    static constexpr int kHookLists = 4;
    static constexpr std::uint8_t kContactTriggerEnter = 1, kContactTriggerStay = 2, kContactTriggerExit = 4,
                                  kContactCollisionEnter = 8, kContactCollisionStay = 16, kContactCollisionExit = 32;
    /// Whether a contact hook (one of the kContact bits) has shown itself to be the base no-op.
    [[nodiscard]] bool contactHookUnused(std::uint8_t hook) const { return (unusedContactHooks_ & hook) != 0; }

private:
    friend class Runtime;
    friend class GameObject;

    GameObject* object_ = nullptr;
    SlotId id_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool registered_ = false;  // in the hook lists
    bool destroyed_ = false;
    std::uint8_t unusedHooks_ = 0;
    std::uint8_t unusedContactHooks_ = 0;
    std::int32_t hookSlot_[kHookLists] = {-1, -1, -1, -1};
};

template <typename T>
void Ref<T>::assign(const T* component) {
    if (!component) return;
    const Component* c = component;
    runtime_ = &c->runtime();
    id_ = c->id();
}

}  // namespace taxi
