// Controller_PickDrop: lights the pick-up points of each wave (a shuffled
// mix of short-, mid- and long-range points) and the drop point of each
// customer who boards. Lives on the scene object "Controller_PickDrop".
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_PickDrop : public Component {
public:
    // Set with the scene. The pick-up arrays are reshuffled every wave; the
    // drop arrays keep their order.
    std::vector<ObjectRef> shortRangePickPoints, midRangePickPoints, longRangePickPoints;
    std::vector<ObjectRef> shortRangeDropPoints, midRangeDropPoints, longRangeDropPoints;

    int shortRangePick_Count = 0, midRangePick_Count = 0, longRangePick_Count = 0;
    /// Exclusive upper bounds of the pick-up ids of each class.
    int shortRangePick_Range = 1000, midRangePick_Range = 2000, longRangePick_Range = 3000;

    /// Sattolo-shuffles the short, mid and long pick-up arrays, in that order.
    void ShufflePoints();
    /// Sets the counts and wave counters of currentWave (wave 1 also sets the
    /// round timer to 500) and activates the first points of each array.
    void ActivatePickPoints();
    /// Activates the drop point named by the pick-up id, in the id's class.
    void ActivateDropPoint(int id);

    /// Deactivates every point of the six arrays.
    void start() override;
};

}  // namespace taxi
