// Collider: the shape of a scene object for contacts and casts. A collider
// joins the nearest enabled Rigidbody on its object or an ancestor (a
// compound body, such as a car whose colliders sit on child objects);
// without one it is static and follows its transform when game code moves it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsLink.h"

class btCollisionShape;
class btCollisionObject;

namespace taxi {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports overlaps (onTrigger hooks) and pushes nothing.
    [[nodiscard]] bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape's centre in the object's local space, metres.
    [[nodiscard]] const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    /// Coulomb friction coefficient against other colliders (combined by product).
    [[nodiscard]] float friction() const { return friction_; }
    void setFriction(float friction);
    /// Bounciness 0..1.
    [[nodiscard]] float restitution() const { return restitution_; }
    void setRestitution(float restitution);

    /// The body this collider is part of, or null when static (or not in a world).
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return body_; }
    /// True while the collider takes part in a physics world.
    [[nodiscard]] bool inWorld() const { return world_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    /// The shape at the given world scale (absolute values; onBody: part of a
    /// moving body), or null when the settings are unusable (the caller
    /// logs). The shape's origin is the collider's centre; the caller owns it.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool onBody) const = 0;
    /// Volume for the mass distribution of a body, m³ (at the given scale).
    [[nodiscard]] virtual float volume(const Vec3& scale) const = 0;
    /// Subclasses call this after a setting that changes the shape.
    void shapeChanged();
    /// For one log line per collider when its settings are refused.
    void refuse(const char* what);

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> standalone_;  // when static
    Vec3 center_{0};
    Vec3 bodyLocalPosition_{0};  // shape centre in the body object's frame
    Quat bodyLocalRotation_{1, 0, 0, 0};
    float friction_ = 0.6f;
    float restitution_ = 0.0f;
    float volume_ = 0;
    bool trigger_ = false;
    bool shapeDirty_ = true;
    bool refusedLogged_ = false;
    int syncedLayer_ = -1;
    int staticLayer_ = -1;  // counted in the world's static layers while static
    std::uint32_t syncedChange_ = 0;
    std::int32_t worldIndex_ = -1;  // slot in the world's collider list
    PhysicsLink link_;
};

}  // namespace taxi
