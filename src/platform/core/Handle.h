// Handles to scene objects and components that know when their target was
// destroyed: a slot index plus a generation; generation 0 is the null handle.
#pragma once

#include <cstdint>

namespace taxi {

class Runtime;
class GameObject;
class Component;

/// Identity of a slot in one of the runtime's pools.
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: null
    [[nodiscard]] bool isNull() const { return generation == 0; }
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

namespace detail {
GameObject* lookupObject(const Runtime* runtime, SlotId id);
Component* lookupComponent(const Runtime* runtime, SlotId id);
}  // namespace detail

/// A scene object reference kept across frames; get() is null once the object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: a pointer converts implicitly, null to null

    [[nodiscard]] GameObject* get() const { return runtime_ ? detail::lookupObject(runtime_, id_) : nullptr; }
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = ObjectRef(); }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.runtime_ == b.runtime_ && a.id_ == b.id_;
    }

private:
    const Runtime* runtime_ = nullptr;
    SlotId id_;
};

/// A component reference kept across frames; get() is null once the component is gone.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(const T* component) { assign(component); }  // NOLINT: implicit, like a pointer

    [[nodiscard]] T* get() const {
        return runtime_ ? static_cast<T*>(detail::lookupComponent(runtime_, id_)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.runtime_ == b.runtime_ && a.id_ == b.id_; }

private:
    void assign(const T* component);
    const Runtime* runtime_ = nullptr;
    SlotId id_;
};

}  // namespace taxi
