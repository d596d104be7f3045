/*
 * Keeps the player on the policy panels until a key is stored, then loads the splash scene.
 * start() looks up both panels before anything else, since the handlers that switch them use those
 * references. The panels are swapped, one on and the other off, and both go off when the scene
 * changes.
 */
#include "menus/PrivacyPolicy.h"

#include "common/Log.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Sprite.h"
#include "platform/web/Browser.h"
#include "platform/web/ServicesUrl.h"

namespace taxi {

namespace {

void setActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

bool accepted(const Runtime& rt) {
    const auto* store = rt.service<SettingsStore>();
    // The key's presence decides, not its value; with no store the policy counts as not accepted.
    return store && store->hasKey("FirstTimeEntry");
}

}  // namespace

void PrivacyPolicy::start() {
    Panel_PrivacyPolicy = runtime().findIncludingInactive("Panel_PrivacyPolicy");
    Panel_PrivacyPolicyAccept = runtime().findIncludingInactive("Panel_PrivacyPolicyAccept");
    // A URL set beforehand is kept.
    if (privacyUrl.empty()) privacyUrl = servicesUrl(runtime(), "/links/privacy.aspx");
    if (accepted(runtime())) {
        setActive(Panel_PrivacyPolicy, false);
        setActive(Panel_PrivacyPolicyAccept, false);
        runtime().loadScene("Scene_Splash");
        return;
    }
    setActive(Panel_PrivacyPolicy, true);
    setActive(Panel_PrivacyPolicyAccept, false);
}

void PrivacyPolicy::OnPrivacyCheckBoxButtonClick(GameObject& box) {
    auto* sprite = box.getComponent<Sprite>();
    if (!sprite) return;
    // The sprite name holds the visible state of the box and the flag follows it; any other sprite
    // changes neither.
    if (sprite->spriteName() == "check_sign") {
        sprite->setSpriteName("check_bar");
        isPrivacyPolicyAccept = true;
    } else if (sprite->spriteName() == "check_bar") {
        sprite->setSpriteName("check_sign");
        isPrivacyPolicyAccept = false;
    }
}

void PrivacyPolicy::OnPrivacyOkButtonClick() {
    if (isPrivacyPolicyAccept) {
        setActive(Panel_PrivacyPolicy, false);
        setActive(Panel_PrivacyPolicyAccept, true);
        return;
    }
    // With the key already stored, a repeated click does not load the scene again.
    if (accepted(runtime())) return;
    if (auto* store = runtime().service<SettingsStore>()) store->setInt("FirstTimeEntry", 1);
    setActive(Panel_PrivacyPolicy, false);
    setActive(Panel_PrivacyPolicyAccept, false);
    runtime().loadScene("Scene_Splash");
}

void PrivacyPolicy::OnPrivacyButtonClick() {
    if (auto* browser = runtime().service<Browser>())
        (void)browser->openUrl(privacyUrl);
    else
        log().print("PrivacyPolicy: no browser to open ", privacyUrl);
}

void PrivacyPolicy::OnPrivacyBackButtonClick() {
    setActive(Panel_PrivacyPolicy, true);
    setActive(Panel_PrivacyPolicyAccept, false);
}

void PrivacyPolicy::OnPrivacyExitButtonClick() { runtime().quit(); }

}  // namespace taxi
