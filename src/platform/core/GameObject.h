// GameObject: a scene object with a name, tag, layer, active flag, a place
// in the hierarchy, a transform and components. The runtime owns every
// object; create them with Runtime::createObject.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace taxi {

class Runtime;

class GameObject {
public:
    GameObject(Runtime& runtime, std::string name, SlotId id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    [[nodiscard]] Runtime& runtime() const { return runtime_; }
    [[nodiscard]] SlotId id() const { return id_; }
    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31, used by the physics collision matrix and cast masks.
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object; components below get onEnable/onDisable, and
    /// the routines of components that go inactive stop.
    void setActive(bool active);

    [[nodiscard]] GameObject* parent() const { return parent_; }
    /// Moves the object under another (null: to the roots). With
    /// worldPositionStays the world pose is kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    [[nodiscard]] std::span<GameObject* const> children() const { return children_; }
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] GameObject* child(int index) const;
    /// A descendant by name ("Label") or slash path ("Timer/Label"), inactive ones included.
    [[nodiscard]] GameObject* findChild(std::string_view path) const;
    /// Slash path from the root, for messages.
    [[nodiscard]] std::string path() const;

    /// Marked for destruction at the end of the frame.
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }
    [[nodiscard]] bool keptAlive() const { return keepAlive_; }

    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <typename T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }

    template <typename T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }

    /// This object or a descendant, depth first; inactive ones only when asked.
    template <typename T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (GameObject* c : children_) c->getComponentsInChildren(out, includeInactive);
    }

    /// This object or the nearest ancestor with the component.
    template <typename T>
    [[nodiscard]] T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    [[nodiscard]] std::span<const std::unique_ptr<Component>> components() const { return components_; }
    /// Grows whenever a component is added or removed: lets a module keep
    /// what it found among the components until the set changes.
    [[nodiscard]] std::uint32_t componentsVersion() const { return componentsVersion_; }

private:
    friend class Runtime;
    friend class Transform;

    void attach(std::unique_ptr<Component> component);
    void updateActiveInHierarchy(bool parentActive);
    void markTransformsDirty();

    Runtime& runtime_;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keepAlive_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 0;
    Transform transform_;
};

}  // namespace taxi
