/*
 * Keeps the world matrix and world rotation as a cache over the local values. Setters store a
 * local value and call markDirty(), which marks the subtree below and tells watchers; readers go
 * through refresh(), which rebuilds the cache and brings the ancestors up to date first. World
 * setters convert into the parent's space and end in the local setters, so all writes share that
 * one path.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

// Relies on a dirty transform having no clean descendants. Reading a child refreshes its parents
// first, so a clean child implies clean ancestors, and the walk can stop at the first dirty one.
void Transform::markDirty() {
    ++changeCount_;
    owner_.runtime().noteSceneChange();
    if (dirty_) return;  // descendants are already dirty, and their watchers told
    // Set before the watchers run: one that reads the transform in its callback must rebuild the
    // cache, not get the old matrix. That read also cleans the flag, so the next move is told
    // again.
    dirty_ = true;
    tellWatchers();
    for (GameObject* c : owner_.children_) c->transform_.markDirty();
}

void Transform::tellWatchers() {
    for (TransformWatcher* w = watchers_; w;) {
        TransformWatcher* next = w->nextWatcher_;  // a watcher may unwatch while told
        w->watchedTransformChanged();
        w = next;
    }
}

// Watching the same transform again returns early and does not read it. Otherwise the old one is
// left first, as a watcher has a single link and can sit in one list.
void TransformWatcher::watch(Transform& t) {
    if (watched_ == &t) return;
    unwatch();
    watched_ = &t;
    nextWatcher_ = t.watchers_;
    t.watchers_ = this;
    t.refresh();  // clean, so that its next move is told
}

void TransformWatcher::unwatch() {
    if (!watched_) return;
    // Walks the links themselves rather than the watchers, so removing the head of the list needs
    // no special case.
    for (TransformWatcher** at = &watched_->watchers_; *at; at = &(*at)->nextWatcher_)
        if (*at == this) {
            *at = nextWatcher_;
            break;
        }
    watched_ = nullptr;
    nextWatcher_ = nullptr;
}

void Transform::refresh() const {
    if (!dirty_) return;
    // translate · rotate · scale and the parent's product written out: the
    // terms with the identity's zeros and ones are left out, which changes
    // no value (at most the sign of a zero), and the products cost a third.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    // Scale goes onto the rotation's columns, so it acts before the rotation. Without rotation, a
    // scale of (2, 1, 1) gives l0 = (2, 0, 0, 0).
    const Vec4 l0(r[0] * localScale_.x, 0), l1(r[1] * localScale_.y, 0), l2(r[2] * localScale_.z, 0);
    if (const GameObject* p = owner_.parent_) {
        // This read refreshes the parent, which does the same with its own, up to the first clean
        // ancestor or the root.
        const Mat4& m = p->transform_.localToWorldMatrix();
        world_[0] = m[0] * l0.x + m[1] * l0.y + m[2] * l0.z;
        world_[1] = m[0] * l1.x + m[1] * l1.y + m[2] * l1.z;
        world_[2] = m[0] * l2.x + m[1] * l2.y + m[2] * l2.z;
        world_[3] = m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3];
        // Normalized again so that rounding does not build up down a deep hierarchy. Scale has no
        // part in the world rotation.
        worldRotation_ = glm::normalize(p->transform_.rotation() * localRotation_);
    } else {
        world_ = Mat4(l0, l1, l2, Vec4(localPosition_, 1));
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    refresh();
    return world_;
}
// Inverted anew on each call, so keep the result when mapping many points. A zero scale on the way
// to the root leaves no inverse.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    refresh();
    return Vec3(world_[3]);
}
Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

// With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as local (14 - 10) / 2
// = 2.
void Transform::setPosition(const Vec3& p) {
    if (const GameObject* parent = owner_.parent_)
        setLocalPosition(parent->transform_.inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::setRotation(const Quat& q) {
    if (const GameObject* parent = owner_.parent_)
        setLocalRotation(glm::inverse(parent->transform_.rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

// Multiplies component by component up to the root, without the cached matrix: a parent's (2, 1,
// 1) and a local (3, 1, 1) give (6, 1, 1).
Vec3 Transform::lossyScale() const {
    const GameObject* parent = owner_.parent_;
    return parent ? parent->transform_.lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1)); }
Vec3 Transform::inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
// The w of 0 leaves the translation out; transformPoint() passes 1 to include it.
Vec3 Transform::transformVector(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 0)); }
Vec3 Transform::inverseTransformVector(const Vec3& world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 0)); }

// A Self delta is rotated but not scaled, so its length is in world units whatever the object's
// scale.
void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// axis overload follows the same rule.
void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = math::euler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    const Quat r = math::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = math::angleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, and the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(math::lookRotation(d, worldUp));
}

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_.setParent(parent ? &parent->owner_ : nullptr, worldPositionStays);
}

int Transform::childCount() const { return owner_.childCount(); }

Transform* Transform::child(int index) const {
    GameObject* c = owner_.child(index);
    return c ? &c->transform_ : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    GameObject* c = owner_.findChild(path);
    return c ? &c->transform_ : nullptr;
}

}  // namespace taxi
