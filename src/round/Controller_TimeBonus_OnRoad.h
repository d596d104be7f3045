// Controller_TimeBonus_OnRoad: a time pickup on the road. Driving the taxi
// through it adds 10 seconds to the round timer; it then hides and comes
// back a minute of play later. Needs a trigger collider and a renderer on
// its own scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Collider;
class MeshRenderer;

class Controller_TimeBonus_OnRoad : public Component {
public:
    float regenrateTime = 60;      ///< play-clock time at which a taken pickup comes back
    float regenrateTime_Gap = 60;  ///< seconds until a taken pickup comes back

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;

private:
    Ref<Collider> collider_;
    Ref<MeshRenderer> renderer_;
};

}  // namespace taxi
