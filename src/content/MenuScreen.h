// MenuScreen: what every menu scene starts from: the main camera, "UI Root"
// with the city backdrop filling the screen, and the builders for its
// widgets (the game screen's art for panels and buttons, the UI atlas for
// the menu icons).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/ScreenBuilder.h"

namespace taxi {

class GameObject;
class Runtime;
class SpriteAtlas;

/// A button handler that calls a component's method while the component lives.
template <typename C>
std::function<void()> callOn(Ref<C> target, void (C::*method)()) {
    return [target, method] {
        if (C* c = target.get()) (c->*method)();
    };
}

/// A caption button whose clicks call `onClick`.
Button& menuButton(ScreenParts& ui, const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                   const Vec2& size, const Color& color, std::function<void()> onClick);

struct MenuScreen {
    Runtime& rt;
    GameObject& root;  ///< "UI Root"
    ScreenParts ui;    ///< panels, buttons, veils
    ScreenParts art;   ///< the menu icons of the UI atlas
};

/// Builds the camera, "UI Root" and its backdrop.
MenuScreen buildMenuScreen(Runtime& rt);

/// The height of the top banner's strip, in the menus' units: what goes at
/// the top of a screen that shows the banner goes below it.
inline constexpr float kBannerStrip = 78;

/// A screen's heading at the top of the screen, below the banner's strip.
GameObject& buildHeading(MenuScreen& screen, const char* text);

/// The game's title, "CITY TAXI", with a spinning tyre.
GameObject& buildTitle(MenuScreen& screen, GameObject& parent, const Vec2& at, float scale);

}  // namespace taxi
