// Controller_CustomerDestination: a drop point. Standing still inside it
// delivers its customer: the fare, score and seconds of its reward class.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace taxi {

class Controller_CustomerDestination : public Component {
public:
    bool isNew = false;     ///< the delivery is still open
    std::uint8_t cat = 1;   ///< reward class, set with the scene
    int customerFare = 10;  ///< money paid
    int score = 10;         ///< score added
    int time = 10;          ///< seconds added to the round timer

    void onEnable() override;
    void onDisable() override;
    /// Applies the reward class.
    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
};

}  // namespace taxi
