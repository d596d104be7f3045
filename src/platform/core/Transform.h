// Transform: local position, rotation and scale of a scene object relative to
// its parent, and the world values derived from them (cached, refreshed lazily).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace taxi {

class GameObject;
class Transform;

enum class Space { Self, World };

/// Told when a watched transform changes, so a module that mirrors the scene
/// (physics) keeps a list of what changed instead of walking everything. A
/// move is told once until the transform is read again (position, rotation
/// or matrix): read it when handling the change, or later moves go untold.
/// A layer change of the object is always told. Unwatch before destruction.
class TransformWatcher {
public:
    virtual void watchedTransformChanged() = 0;
    /// Starts watching (one transform at a time); the transform is read here.
    void watch(Transform& t);
    void unwatch();
    [[nodiscard]] bool watching() const { return watched_ != nullptr; }

protected:
    TransformWatcher() = default;
    ~TransformWatcher() { unwatch(); }
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatcher* nextWatcher_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    [[nodiscard]] Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::euler(degrees)); }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);

    // World values.
    [[nodiscard]] Vec3 position() const;
    void setPosition(const Vec3& p);
    [[nodiscard]] Quat rotation() const;
    void setRotation(const Quat& q);
    [[nodiscard]] Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(math::euler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    /// World scale, exact only without skew.
    [[nodiscard]] Vec3 lossyScale() const;

    [[nodiscard]] Vec3 forward() const { return rotation() * math::kForward; }
    [[nodiscard]] Vec3 right() const { return rotation() * math::kRight; }
    [[nodiscard]] Vec3 up() const { return rotation() * math::kUp; }

    [[nodiscard]] const Mat4& localToWorldMatrix() const;
    [[nodiscard]] Mat4 worldToLocalMatrix() const;
    [[nodiscard]] Vec3 transformPoint(const Vec3& local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(const Vec3& world) const;
    /// Rotation only.
    [[nodiscard]] Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    [[nodiscard]] Vec3 inverseTransformDirection(const Vec3& world) const;
    /// Rotation and scale.
    [[nodiscard]] Vec3 transformVector(const Vec3& local) const;
    [[nodiscard]] Vec3 inverseTransformVector(const Vec3& world) const;

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// Turns forward toward the target point, up as close to worldUp as possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = math::kUp);
    void lookAt(const Transform& target, const Vec3& worldUp = math::kUp) { lookAt(target.position(), worldUp); }

    // Hierarchy, forwarded to the scene object.
    [[nodiscard]] Transform* parent() const;
    void setParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* child(int index) const;
    /// A descendant by name or slash path, inactive ones included.
    [[nodiscard]] Transform* find(std::string_view path) const;

    /// Grows whenever this transform or one of its ancestors moves; lets
    /// physics tell a teleport by game code from its own writes.
    [[nodiscard]] std::uint32_t changeCount() const { return changeCount_; }

private:
    friend class GameObject;
    friend class TransformWatcher;
    void markDirty();
    void refresh() const;
    void tellWatchers();

    GameObject& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint32_t changeCount_ = 0;
    TransformWatcher* watchers_ = nullptr;
};

}  // namespace taxi
