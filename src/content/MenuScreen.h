// MenuScreen: what every menu scene starts from: the main camera, "UI Root"
// with the city backdrop filling the screen, and the builders for its
// widgets (the game screen's art for panels and buttons, the UI atlas for
// the menu icons).
#pragma once

#include <memory>

#include "content/WidgetBuilder.h"

namespace taxi {

class GameObject;
class Runtime;
class SpriteAtlas;

struct MenuScreen {
    Runtime& rt;
    GameObject& root;   ///< "UI Root"
    WidgetBuilder ui;   ///< panels, buttons, veils
    WidgetBuilder art;  ///< the menu icons of the UI atlas
};

/// Builds the camera, "UI Root" and its backdrop.
MenuScreen buildMenuScreen(Runtime& rt);

/// A screen's heading along the top of the screen.
GameObject& buildHeading(MenuScreen& screen, const char* text);

/// The game's title, "CITY TAXI", with a spinning tyre.
GameObject& buildTitle(MenuScreen& screen, GameObject& parent, const Vec2& at, float scale);

}  // namespace taxi
