// JointSpring: a spring-damper setting, as the wheel suspension uses it.
#pragma once

namespace taxi {

struct JointSpring {
    float spring = 35000.0f;      ///< stiffness, N/m
    float damper = 4500.0f;       ///< damping, N·s/m
    float targetPosition = 0.5f;  ///< rest point along the travel, 0 fully extended .. 1 fully compressed
};

}  // namespace taxi
