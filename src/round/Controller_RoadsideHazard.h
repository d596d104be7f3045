// Controller_RoadsideHazard: a hydrant ("hydrant", 20) or the upper part of a post
// ("PB_upper", 30) that scores once when the taxi knocks into it. Objects
// with any other name never score.
#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace taxi {

class Controller_RoadsideHazard : public Component {
public:
    bool canScore = true;  ///< true until the object has scored

    /// The score for an object of this name; 0 for names that never score.
    [[nodiscard]] static int rewardFor(std::string_view name);

    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace taxi
