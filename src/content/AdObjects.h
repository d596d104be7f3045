// The ad objects of a run: the engine with the vendor wrapper and analytics
// on "AdEngine", the three waiting prompts on "AdLoading" (both kept alive
// from the start-up scene), and the rewarded-video offer a screen carries.
#pragma once

namespace taxi {

class AdCoVideoAdCalling;
class GameObject;
class Runtime;

/// Builds "AdEngine" and "AdLoading" and keeps them across scene loads.
void buildAdObjects(Runtime& runtime);

/// Adds an AdCoVideoAdCalling to `uiRoot` with its button ("AdCoButton") and
/// reward prompt ("VideoAddCongoPrompt") as children.
AdCoVideoAdCalling& addRewardedVideoOffer(Runtime& runtime, GameObject& uiRoot);

}  // namespace taxi
