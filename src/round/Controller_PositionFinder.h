// Controller_PositionFinder: places one customer at a time: a point group
// and a point in it with the waiting figure and the pick-up beacon, then a
// destination point with the destination beacon, and the time of each leg.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Texture;

class Controller_PositionFinder : public Component {
public:
    ObjectRef destination;  ///< "beacon_Destination", found before the first frame
    ObjectRef source;       ///< "beacon_PickUp", found before the first frame
    bool firstTime = true;
    /// The waiting figure, set with the scene; its renderer's first material carries the texture.
    ObjectRef lady;
    float rot = 0;
    int textureNumber = 1;
    std::shared_ptr<Texture> tex_1, tex_2;  ///< set with the scene

    void ChoosePickUp_Group();
    void ChooseDestination_Group();
    void ChoosePickUp_Point(int group);
    void ChooseDestination_Point(int group);
    void SetladyRotation(int group, int point);
    void SetRoundTime();
    void SetDeliveryTime();

    /// Finds both beacons and deactivates them.
    void start() override;

private:
    /// Child `index` of "Points_<group>", or null.
    GameObject* groupPoint(int group, int index) const;
};

}  // namespace taxi
