// FallRecovery: a vehicle that falls below the world is put back, at rest,
// where it last stood on all four wheels, so a fall never lasts for ever.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class VehicleController;

class FallRecovery : public Component {
public:
    /// World height below which the vehicle counts as fallen, m.
    float fallHeight = -40;
    /// Seconds between samples of the pose to return to.
    static constexpr float kSampleEvery = 0.5f;

    void start() override;
    void fixedUpdate() override;

    /// Times the vehicle was put back since the scene began.
    [[nodiscard]] int recoveries() const { return recoveries_; }

private:
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    void sample();
    void recover();

    Ref<VehicleController> vehicle_;
    // The newest standing pose and the one before it: the older one is at
    // least a sample behind, clear of the edge the vehicle left by.
    Pose newest_, older_;
    float sinceSample_ = 0;
    int recoveries_ = 0;
};

}  // namespace taxi
