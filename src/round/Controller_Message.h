// Controller_Message: one-line messages in the banner at the bottom of the
// game screen. Lives on the scene object "Controller_Message".
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_Message : public Component {
public:
    /// "UI Root/MessageCentre/Sprite_LowerMessage": a child "message" label and
    /// an animation with the clip "showLowerMessage".
    ObjectRef lowerMessage;

    /// Shows the text in the banner, replacing one still on screen.
    void ShowLowerMessage(std::string_view mesg);

    void start() override;
};

}  // namespace taxi
