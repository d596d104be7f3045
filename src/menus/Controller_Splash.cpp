/*
 * Decides at start whether the prompt shows, going by a stored key that accepting it writes.
 */
#include "menus/Controller_Splash.h"

#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

void Controller_Splash::start() {
    privacy_policy_prompt = runtime().findIncludingInactive("UI Root/privacy_policy_prompt");
    const auto* store = runtime().service<SettingsStore>();
    // Only the key's presence counts, so the 0 written on acceptance is enough; with no store the
    // prompt shows.
    if (GameObject* prompt = privacy_policy_prompt.get()) prompt->setActive(!store || !store->hasKey("PrivacyPolicy"));
}

void Controller_Splash::PrivacyPolicyAccept() {
    if (auto* store = runtime().service<SettingsStore>()) store->setInt("PrivacyPolicy", 0);
    if (GameObject* prompt = privacy_policy_prompt.get()) prompt->setActive(false);
}

void Controller_Splash::Clicked_LoadMenu() { runtime().loadScene("Scene_MainMenu"); }

}  // namespace taxi
