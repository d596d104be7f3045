/*
 * Keeps the object tree and each object's effective active state, and tells the runtime when
 * components arrive, wake or go quiet. An object is active in the hierarchy only if its own flag
 * and its parent's effective state are both on. Both setActive and setParent end in
 * updateActiveInHierarchy, which carries a change down the subtree.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Runtime.h"

namespace taxi {

GameObject::GameObject(Runtime& runtime, std::string name, SlotId id)
    : runtime_(runtime), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    // Where asserts are compiled out, a layer of 40 ends up as 31.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == layer_) return;
    layer_ = clamped;
    runtime_.noteSceneChange();
    transform_.tellWatchers();
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before componentAttached, since the component reaches its runtime through this pointer.
    c.object_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    runtime_.componentAttached(c);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_.noteSceneChange();
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this object only through its effective state, so when that is unchanged
    // the whole subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (now)
            runtime_.componentActivated(c);
        else
            runtime_.componentDeactivated(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before the links change, while it still reflects the old
    // parent.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();

    if (parent_)
        std::erase(parent_->children_, this);
    else
        runtime_.rootRemoved(*this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        runtime_.rootAdded(*this);

    transform_.markDirty();
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        // Scale is divided per axis: world scale 2 under a parent of scale 4 gives local 0.5. The
        // floor keeps a parent scale of 0 from dividing by zero.
        transform_.setLocalScale(worldScale / glm::max(ps, Vec3(1e-6f)));
    }
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Timer//Label" finds the same object as "Timer/Label".
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        // Only the first child of that name is followed; there is no going back to a later sibling
        // with the same name. Null ends the loop.
        at = next;
    }
    // A path without any names never leaves this object and gives null.
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

}  // namespace taxi
