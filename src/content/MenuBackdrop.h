// MenuBackdrop: what the menu screens stand on: a camera clearing to the
// evening sky and the screen's "UI Root" with its title along the top.
#pragma once

#include <memory>

namespace taxi {

class GameObject;
class Runtime;
class SpriteAtlas;

/// The game screen's panels and tintable buttons, for the menu screens' boards and buttons.
std::shared_ptr<SpriteAtlas> menuPanelAtlas(Runtime& rt);

/// The camera and "UI Root" (720 reference pixels high) with a title; returns the root.
GameObject& buildMenuBackdrop(Runtime& rt, const char* title);

}  // namespace taxi
