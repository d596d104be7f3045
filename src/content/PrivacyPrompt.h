// PrivacyPrompt: the privacy policy in a scrolling prompt, shared by the
// first scene, the splash and the main menu: a veiled card with a title,
// the policy text in a scroll view and its scroll bar at
// "Draggable/LagPosition/DragTilt/Panel/Quest Log/Scroll Bar".
#pragma once

#include <string>

namespace taxi {

class GameObject;
class ScreenParts;

/// The policy text shown in the game.
extern const char* const kPrivacyPolicyText;

struct PrivacyPromptParts {
    GameObject& prompt;  ///< the object `name`, to show and hide
    GameObject& card;    ///< where the caller adds its buttons (centre y = 48 - cardHeight / 2)
};

/// Builds the prompt `name` under `parent` with a card of the given height.
PrivacyPromptParts buildPrivacyPrompt(ScreenParts& ui, GameObject& parent, const std::string& name, float cardHeight);

}  // namespace taxi
