// Controller_Splash: the splash scene. Shows the splash privacy prompt
// until it has been accepted once ("PrivacyPolicy" stored) and leads on to
// "Scene_MainMenu".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_Splash : public Component {
public:
    ObjectRef privacy_policy_prompt;

    void PrivacyPolicyAccept();
    void Clicked_LoadMenu();

    void start() override;
};

}  // namespace taxi
