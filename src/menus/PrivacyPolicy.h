// PrivacyPolicy: the privacy consent of the first scene. Until the player
// has accepted the policy once ("FirstTimeEntry" stored) it shows the policy
// page; then, and at every later start at once, the game goes on to
// "Scene_Splash". The page's box is ticked to refuse: OK then shows a second
// page that offers going back or leaving the game.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class PrivacyPolicy : public Component {
public:
    ObjectRef Panel_PrivacyPolicy, Panel_PrivacyPolicyAccept;
    /// True while the box shows "check_bar".
    bool isPrivacyPolicyAccept = false;
    /// The policy's web page; empty: "/links/privacy.aspx" on the maker's site.
    std::string privacyUrl;

    void OnPrivacyOkButtonClick();
    /// Toggles the box between "check_sign" and "check_bar".
    void OnPrivacyCheckBoxButtonClick(GameObject& box);
    void OnPrivacyButtonClick();
    void OnPrivacyBackButtonClick();
    void OnPrivacyExitButtonClick();

    void start() override;
};

}  // namespace taxi
