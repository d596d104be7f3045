#include "round/Controller_Message.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace taxi {

namespace {
constexpr const char* kLowerMessagePath = "UI Root/MessageCentre/Sprite_LowerMessage";
constexpr std::size_t kMessageRoom = 160;
}  // namespace

void Controller_Message::start() {
    lowerMessage = runtime().findIncludingInactive(kLowerMessagePath);
    // Room for the longest message, so that showing one allocates nothing.
    if (GameObject* banner = lowerMessage.get())
        if (GameObject* m = banner->findChild("message"))
            if (auto* label = m->getComponent<Label>()) label->reserveText(kMessageRoom);
}

void Controller_Message::ShowLowerMessage(std::string_view mesg) {
    // A message may come before this component's first frame.
    if (!lowerMessage) lowerMessage = runtime().findIncludingInactive(kLowerMessagePath);
    GameObject* banner = lowerMessage.get();
    if (!banner) return;
    auto* anim = banner->getComponent<Animation>();
    // Stopping first makes play begin the clip anew when an earlier message is still running, so
    // the new text gets its full showing.
    if (anim) anim->stop();
    if (GameObject* m = banner->findChild("message"))
        if (auto* label = m->getComponent<Label>()) label->setText(mesg);
    if (anim) anim->play("showLowerMessage");
}

}  // namespace taxi
