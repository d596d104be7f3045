// The garage screen's "UI Root" and its Controller_Garage: title and money,
// the five handle buttons with their level meters, the exit, the five
// option panels (four option cards each, lock badges with prices, selection
// marks) that slide in from the right, and the buy prompt.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

/// Builds "UI Root" with every path the garage looks up.
GameObject& buildGarageUi(Runtime& runtime);

}  // namespace taxi
