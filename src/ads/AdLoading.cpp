/*
 * Opens and closes the three ad prompts in answer to the ad engine's notifications. While the
 * component is enabled it holds five subscriptions, one token for each; disabling it gives them
 * back. The handlers go through one helper that switches a prompt's object on or off, and the
 * interstitial prompt opens only with a network connection.
 */
#include "ads/AdLoading.h"

#include "ads/AdEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

void AdLoading::start() {
    runtime().keepAlive(gameObject());
    if (!instance) instance = this;
}

void AdLoading::onEnable() {
    Ref<AdLoading> self(this);
    // Each handler looks its component up through the Ref when the event fires, so a notification
    // that comes after the component is gone does nothing.
    auto bind = [self](void (AdLoading::*method)()) {
        return [self, method] {
            if (AdLoading* a = self.get()) (a->*method)();
        };
    };
    // The token order is shared with onDisable, which returns each token to the event it came
    // from; a new event needs the same index in both.
    tokens_[0] = AdEngine::OnLoadingAd.subscribe(bind(&AdLoading::EnableAdPrompt));
    tokens_[1] = AdEngine::OnAdLoaded.subscribe(bind(&AdLoading::DisableAdPrompt));
    tokens_[2] = AdEngine::OnSorryPrompt.subscribe(bind(&AdLoading::EnableSorryPrompt));
    tokens_[3] = AdEngine::OnInterLoadingAd.subscribe(bind(&AdLoading::EnableInterAdPrompt));
    tokens_[4] = AdEngine::OnInterAdLoaded.subscribe(bind(&AdLoading::DisableInterAdPrompt));
}

void AdLoading::onDisable() {
    AdEngine::OnLoadingAd.unsubscribe(tokens_[0]);
    AdEngine::OnAdLoaded.unsubscribe(tokens_[1]);
    AdEngine::OnSorryPrompt.unsubscribe(tokens_[2]);
    AdEngine::OnInterLoadingAd.unsubscribe(tokens_[3]);
    AdEngine::OnInterAdLoaded.unsubscribe(tokens_[4]);
}

void AdLoading::onDestroy() {
    if (instance == this) instance = nullptr;
}

void AdLoading::setActive(const ObjectRef& prompt, bool active) {
    if (GameObject* p = prompt.get()) p->setActive(active);
}

void AdLoading::EnableAdPrompt() {
    loadingpromtenable = true;
    setActive(LoadingPrompt, true);
}

void AdLoading::DisableAdPrompt() {
    loadingpromtenable = false;
    setActive(LoadingPrompt, false);
}

void AdLoading::EnableSorryPrompt() { setActive(SorryPrompt, true); }
void AdLoading::SorryOk() { setActive(SorryPrompt, false); }

void AdLoading::EnableInterAdPrompt() {
    AdEngine* engine = AdEngine::_instance;
    // Without an engine the platform's own reachability answers instead. Closing the prompt has no
    // such test, so it works after the connection drops.
    const bool online = engine ? engine->reachability() != InternetReachability::NotReachable
                               : internetReachability() != InternetReachability::NotReachable;
    if (online) setActive(InterLoadingPrompt, true);
}

void AdLoading::DisableInterAdPrompt() { setActive(InterLoadingPrompt, false); }

}  // namespace taxi
