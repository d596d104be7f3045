// RoundAutopilot: drives a round with the same press flags a player uses: by
// road to the nearest open point, a waiting customer's pick-up point or a
// boarded customer's drop point, stops inside it, and so on. Attract mode and
// the end-to-end driver; AutopilotTaps (hud) taps through the screens around
// the round.
#pragma once

#include "autopilot/RoadGraph.h"
#include "platform/core/Handle.h"
#include "platform/core/ReportSource.h"

namespace taxi {

class PathFollower;
class VehicleController;
class Controller_PickDrop;

class RoundAutopilot : public ReportSource {
public:
    /// The roads to plan on; filled by the scene.
    [[nodiscard]] RoadGraph& roadGraph() { return graph_; }
    void setFollower(PathFollower* follower) { follower_ = follower; }

    /// Driving style handed to the follower: top speed on straights, mph, and
    /// the sideways acceleration corners are taken with, m/s².
    float cruiseMph = 60;
    float cornerAcceleration = 7;
    /// Seconds the car may stand still off target before the route is planned again.
    float stuckReplan = 8;

    [[nodiscard]] int routesPlanned() const { return routes_; }

    void start() override;
    /// Drives like a player's controls: before the car reads them.
    [[nodiscard]] int executionOrder() const override { return kOrderInput; }
    void update() override;
    void writeReport(JsonWriter& out) const override;

private:
    /// The open point nearest by road: a drop point or a waiting pick-up point.
    GameObject* chooseTarget(const Vec3& position, const Vec3& heading) const;
    void drive(VehicleController& car);

    RoadGraph graph_;
    RoadGraph::Route route_;
    Ref<PathFollower> follower_;
    Ref<VehicleController> car_;
    Ref<Controller_PickDrop> pickDrop_;
    ObjectRef target_;
    int lastState_ = -1;
    float stillTime_ = 0;
    float arrivedTime_ = 0;
    int routes_ = 0;
    int pickUps_ = 0;
    int deliveries_ = 0;
    int restarts_ = 0;
};

}  // namespace taxi
