// Tags in btCollisionObject::userIndex that say what userPointer points at. Internal.
#pragma once

namespace taxi {

inline constexpr int kStandaloneTag = 1;  ///< userPointer is the Collider
inline constexpr int kBodyTag = 2;        ///< userPointer is the Rigidbody; compound children point at Colliders

}  // namespace taxi
