/*
 * Links the reward flag raised by AdEngine to the player's money. Each frame update mirrors
 * is_reward_btn onto the button and turns a raised AdEngine::videoReward into an open prompt. The
 * click that starts a video only asks the engine for it; money moves later, when claimClick finds
 * the prompt open.
 */
#include "ads/AdCoVideoAdCalling.h"

#include "ads/AdEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Label.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

void setActive(const ObjectRef& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void AdCoVideoAdCalling::awake() {
    setActive(AdCoButton, false);
    setActive(VideoAddCongoPrompt, false);
}

void AdCoVideoAdCalling::update() {
    setActive(AdCoButton, is_reward_btn);
    // The flag is cleared as soon as it is read, so one watched video opens the prompt once and
    // not again on the next frame.
    if (AdEngine::videoReward) {
        AdEngine::videoReward = false;
        setActive(VideoAddCongoPrompt, true);
    }
}

void AdCoVideoAdCalling::onVideoAddCalling() {
    setActive(AdCoButton, false);
    if (AdEngine::_instance) AdEngine::_instance->videoAd();
}

void AdCoVideoAdCalling::claimClick() {
    // Only an open prompt pays: a second click on the same prompt pays nothing.
    GameObject* prompt = VideoAddCongoPrompt.get();
    if (!prompt || !prompt->activeSelf()) return;
    prompt->setActive(false);
    SettingsStore* store = runtime().service<SettingsStore>();
    if (!store) return;
    // The stored value is raised first and then copied to the static, so both agree: a balance of
    // 1000 becomes 1350 in each.
    store->setInt("currentMoney", store->getInt("currentMoney") + kVideoReward);
    Controller_StaticValues::currentMoney = store->getInt("currentMoney");
}

void AdCoVideoAdCalling::videoOkyBtn() {
    if (SettingsStore* store = runtime().service<SettingsStore>()) {
        store->setInt("Total_money", store->getInt("Total_money") + amountForVideo);
        if (GameObject* o = homeCoinsLbl.get())
            if (auto* label = o->getComponent<Label>()) label->setText(std::to_string(store->getInt("Total_money")));
    }
    amountForVideo = 0;
    setActive(VideoAddCongoPrompt, false);
}

void AdCoVideoAdCalling::videoOkyBtn1() {
    if (SettingsStore* store = runtime().service<SettingsStore>())
        store->setInt("Total_gem", store->getInt("Total_gem") + amountForVideo);
    amountForVideo = 0;
    setActive(VideoAddCongoPrompt, false);
}

}  // namespace taxi
