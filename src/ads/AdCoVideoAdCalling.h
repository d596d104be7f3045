// AdCoVideoAdCalling: offers the rewarded-video button, starts the video and
// pays the reward when the ad engine reports a video watched to the end.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class AdCoVideoAdCalling : public Component {
public:
    /// The money a video watched to the end pays.
    static constexpr int kVideoReward = 350;

    /// The button is offered; the ad engine sets it every frame.
    static inline bool is_reward_btn = false;
    static void ResetStatics() { is_reward_btn = false; }

    ObjectRef AdCoButton;
    ObjectRef VideoAddCongoPrompt;
    /// An object with a Label: the coin count videoOkyBtn shows.
    ObjectRef homeCoinsLbl;

    void awake() override;
    void update() override;

    /// The rewarded-video button (also the exit prompt's free coins).
    void onVideoAddCalling();
    /// The reward prompt's claim button: pays the reward.
    void claimClick();
    /// Alternative close buttons of the reward prompt.
    void videoOkyBtn();
    void videoOkyBtn1();

private:
    int amountForVideo = 0;
};

}  // namespace taxi
