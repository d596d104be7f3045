// The cross-promotion corner of the main menu: the main button
// "Button_Corner_Main" with its Controller_CrossPromotion, the round strip,
// the previous, current and next picture buttons and their pictures.
#pragma once

namespace taxi {

class GameObject;
class Runtime;

/// Builds the corner in the top-right of the screen under `uiRoot`; returns the main button.
GameObject& buildCrossPromotionCorner(Runtime& rt, GameObject& uiRoot);

}  // namespace taxi
