// AdLoading: the three ad prompts (loading a video, loading an interstitial,
// no video available), opened and closed on the ad engine's notifications.
// One per run; its scene object survives scene loads.
#pragma once

#include "platform/ads_sdk/AdEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class AdLoading : public Component {
public:
    /// The first AdLoading that started.
    static inline AdLoading* instance = nullptr;
    static void ResetStatics() { instance = nullptr; }

    ObjectRef LoadingPrompt;
    ObjectRef SorryPrompt;
    ObjectRef InterLoadingPrompt;
    bool loadingpromtenable = false;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void EnableAdPrompt();
    void DisableAdPrompt();
    void EnableSorryPrompt();
    /// The sorry prompt's OK button.
    void SorryOk();
    void EnableInterAdPrompt();
    void DisableInterAdPrompt();

private:
    static void setActive(const ObjectRef& prompt, bool active);
    AdEvent<>::Token tokens_[5] = {};
};

}  // namespace taxi
