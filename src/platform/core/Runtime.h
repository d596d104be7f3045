// Runtime: owns the scene objects, their components, the services, scenes,
// resources, time, random numbers and the log, and runs the frame:
//   1 input, 2 physics steps (hooks, world, contacts), 3 frame hooks,
//   4 routines and delayed calls, 5 after-frame hooks, end-of-frame
//   destruction, 6 a requested scene load, 7 rendering.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"

namespace taxi {

class Camera;

class Runtime {
public:
    using SceneBuilder = std::function<void(Runtime&)>;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] Resources& resources() { return resources_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }

    // Services.
    template <typename T>
    T& addService(std::unique_ptr<T> service) {
        T& ref = *service;
        services_.push_back(std::move(service));
        serviceCache_.clear();
        return ref;
    }
    /// The first service of the type, or null. Found once per type (a cast
    /// walk), then remembered until a service is added: cheap every frame.
    template <typename T>
    [[nodiscard]] T* service() const {
        const std::type_info& type = typeid(T);
        // The same type_info object first: comparing others compares their names.
        for (const CachedService& c : serviceCache_)
            if (c.type == &type) return static_cast<T*>(const_cast<void*>(c.service));
        for (const CachedService& c : serviceCache_)
            if (*c.type == type) return static_cast<T*>(const_cast<void*>(c.service));
        T* found = nullptr;
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                found = t;
                break;
            }
        serviceCache_.push_back({&type, found});
        return found;
    }

    // Scene objects.
    /// A new active object, at the roots or under a parent (local pose identity).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// An active object by name, or by slash path from a root ("UI Root/GamePlay/Timer").
    [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
    /// As find, inactive objects included.
    [[nodiscard]] GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// The first active component of the type in the scene.
    template <typename T>
    [[nodiscard]] T* findObjectOfType() const {
        for (GameObject* root : roots_)
            if (T* t = root->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void findObjectsOfType(std::vector<T*>& out) const {
        for (GameObject* root : roots_) root->getComponentsInChildren(out);
    }
    [[nodiscard]] std::span<GameObject* const> roots() const { return roots_; }
    [[nodiscard]] std::size_t objectCount() const { return liveObjects_; }
    /// The cameras enabled on active objects, in the order they came on (each
    /// camera keeps itself here): finding the main camera looks at these
    /// instead of walking the scene.
    [[nodiscard]] std::span<Camera* const> enabledCameras() const { return cameras_; }

    /// Destroys the object and its children at the end of this frame (or after a delay).
    void destroy(GameObject& object, float delaySeconds = 0);
    /// Removes one component at the end of this frame.
    void destroy(Component& component);
    /// Destroys now; not from inside the object's own hooks.
    void destroyImmediate(GameObject& object);
    /// Keeps a root object (and its children) across scene loads.
    void keepAlive(GameObject& object);

    // Scenes.
    void registerScene(std::string name, SceneBuilder builder);
    [[nodiscard]] bool hasScene(std::string_view name) const;
    /// Loads the scene at the end of the frame; false for an unknown name.
    bool loadScene(std::string_view name);
    /// Loads now: for start-up and tests, not from inside hooks.
    bool loadSceneImmediately(std::string_view name);
    [[nodiscard]] const std::string& activeScene() const { return activeScene_; }

    /// Runs one frame of the given real length.
    void frame(float realDeltaSeconds);
    /// Calls the GUI hooks; the GUI service calls this inside its render.
    void runGuiPass();
    /// Destroys every object and stops every routine (shutdown).
    void clear();
    /// Grows whenever a transform, a layer or an active flag changes anywhere:
    /// lets modules that mirror the scene (physics) skip a walk when nothing moved.
    [[nodiscard]] std::uint64_t sceneEpoch() const { return sceneEpoch_; }
    void noteSceneChange() { ++sceneEpoch_; }
    /// Asks the application to end after this frame.
    void quit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    /// Tells every active component that the application ends (the frame loop
    /// calls it once, after the last frame and before clear()).
    void applicationQuit();
    /// Tells every active component that the focus came or went.
    void applicationFocus(bool focused);

    // Pool access behind the handles.
    [[nodiscard]] GameObject* objectAt(SlotId id) const;
    [[nodiscard]] Component* componentAt(SlotId id) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Camera;

    template <typename Item>
    struct Pool {
        struct Slot {
            Item* item = nullptr;
            std::uint32_t generation = 1;
        };
        std::vector<Slot> slots;
        std::vector<std::uint32_t> free;
        SlotId add(Item* item);
        void remove(SlotId id);
        Item* at(SlotId id) const;
    };

    // Called by GameObject and Component.
    void componentAttached(Component& c);
    void componentActivated(Component& c);
    void componentDeactivated(Component& c);
    void rootAdded(GameObject& o);
    void rootRemoved(GameObject& o);

    void registerHooks(Component& c);
    void orderHooks(int list);
    void unregisterHooks(Component& c);
    void flushStarts();
    void runHookList(int list);
    void processDestroys();
    void destroyNow(GameObject& object);
    void freeObject(GameObject& object);
    void doSceneLoad();

    Log log_;
    Time time_;
    Random random_;
    Scheduler scheduler_;
    Resources resources_;
    std::vector<std::unique_ptr<Service>> services_;
    struct CachedService {
        const std::type_info* type;
        const void* service;  // a T*, or null when there is none
    };
    mutable std::vector<CachedService> serviceCache_;

    Pool<GameObject> objects_;
    Pool<Component> components_;
    std::vector<std::unique_ptr<GameObject>> owned_;  // index = object slot
    std::vector<GameObject*> roots_;
    std::vector<Camera*> cameras_;
    std::size_t liveObjects_ = 0;

    std::vector<Component*> hooks_[Component::kHookLists];
    bool hooksHaveHoles_[Component::kHookLists] = {};
    bool hooksOutOfOrder_[Component::kHookLists] = {};
    std::vector<SlotId> startQueue_, startBatch_;
    struct PendingDestroy {
        ObjectRef object;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<GameObject*> destroyScratch_;  // the tree being destroyed

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string requestedScene_;
    bool quitRequested_ = false;
    std::uint64_t sceneEpoch_ = 0;
};

}  // namespace taxi
