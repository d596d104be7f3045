// WidgetBuilder: the small builders every screen's "UI Root" is made of:
// plain nodes, screen-anchored nodes, sprites, labels, buttons and the
// full-screen veil, with the screens' shared colours.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiAnchor.h"

namespace taxi {

class Button;
class GameObject;
class Label;
class Runtime;
class Sprite;
class SpriteAtlas;

namespace uiColors {
inline const Color kPanelText = rgb(0xf4f6f8);
inline const Color kTitle = rgb(0xffe14d);
inline const Color kHint = rgb(0xb8c4d6);
inline const Color kButtonBlue = rgb(0x3a78d8);
inline const Color kButtonGreen = rgb(0x2fae5c);
inline const Color kButtonRed = rgb(0xd2463c);
inline const Color kButtonGrey = rgb(0x5d6b7e);
}  // namespace uiColors

/// A button handler that calls a component's method while the component lives.
template <typename C>
std::function<void()> callOn(Ref<C> target, void (C::*method)()) {
    return [target, method] {
        if (C* c = target.get()) (c->*method)();
    };
}

class WidgetBuilder {
public:
    /// Sprites use `atlas`; null uses the UI system's atlas.
    WidgetBuilder(Runtime& rt, std::shared_ptr<const SpriteAtlas> atlas) : rt_(rt), atlas_(std::move(atlas)) {}

    /// An empty panel object (a group) at a position.
    GameObject& node(const std::string& name, GameObject& parent, const Vec2& at = Vec2(0), const Vec2& size = Vec2(10));
    /// A group kept at a side or corner of the screen.
    GameObject& anchored(const std::string& name, GameObject& parent, AnchorSide side, const Vec2& offset);
    Sprite& sprite(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                   const Vec2& size, const Color& color = colors::kWhite, bool sliced = false);
    Label& label(const std::string& name, GameObject& parent, const char* text, const Vec2& at, const Vec2& size,
                 float fontSize, const Color& color = uiColors::kPanelText, bool bold = false,
                 TextAlign align = TextAlign::Center);
    /// A slab button with a caption.
    Button& textButton(const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                       const Vec2& size, const Color& color, std::function<void()> onClick = {});
    /// A picture button.
    Button& iconButton(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                       const Vec2& size);
    /// Makes an object take touches as a button.
    Button& makeButton(GameObject& o);
    /// A full-screen dark veil that also swallows touches meant for what lies below.
    void dim(GameObject& parent);

    [[nodiscard]] Runtime& rt() { return rt_; }

private:
    Runtime& rt_;
    std::shared_ptr<const SpriteAtlas> atlas_;
};

}  // namespace taxi
