// TargetBeacons: guidance to the current target. While a customer is on
// board it lights the destination beacon over the nearest open drop point,
// otherwise the pick-up beacon over the nearest waiting customer; the roof
// arrow looks at whichever is lit. A target is kept until it closes, so the
// beacon does not hop between points at equal distance.
#pragma once

#include <span>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_PickDrop;

class TargetBeacons : public Component {
public:
    /// Height of a beacon's foot, as the point-group chooser places it.
    static constexpr float kBeaconFootY = -11;

    ObjectRef pickUpBeacon;             ///< "beacon_PickUp" unless set
    ObjectRef destinationBeacon;        ///< "beacon_Destination" unless set
    ObjectRef car;                      ///< "Car" unless set
    Ref<Controller_PickDrop> pickDrop;  ///< on "Controller_PickDrop" unless set

    /// The point the lit beacon stands on, or null.
    [[nodiscard]] GameObject* target() const { return target_.get(); }

    void start() override;
    void update() override;

private:
    [[nodiscard]] GameObject* nearest(bool drops) const;

    ObjectRef target_;
    bool targetIsDrop_ = false;
};

}  // namespace taxi
