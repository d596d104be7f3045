// WidgetBuilder: the small builders the screens share for their "UI Root"
// trees: groups, anchored groups, sprites, labels with the screens' text
// style, buttons and the full-screen veil.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiAnchor.h"

namespace taxi {

class GameObject;
class Label;
class Runtime;
class Sprite;
class SpriteAtlas;

/// Text on the dark panels.
inline const Color kPanelText = rgb(0xf4f6f8);
inline const Color kTitleText = rgb(0xffe14d);
inline const Color kHintText = rgb(0xb8c4d6);
inline const Color kButtonBlue = rgb(0x3a78d8);
inline const Color kButtonGreen = rgb(0x2fae5c);
inline const Color kButtonRed = rgb(0xd2463c);
inline const Color kButtonGrey = rgb(0x5d6b7e);

class WidgetBuilder {
public:
    /// Sprites draw from `atlas`, or from the UI's atlas when it is null.
    WidgetBuilder(Runtime& rt, std::shared_ptr<const SpriteAtlas> atlas) : rt_(rt), atlas_(std::move(atlas)) {}

    /// A group (a panel that draws nothing) at a local position.
    GameObject& node(const std::string& name, GameObject& parent, const Vec2& at = Vec2(0), const Vec2& size = Vec2(10));
    /// A group kept at a side or corner of the screen.
    GameObject& anchored(const std::string& name, GameObject& parent, AnchorSide side, const Vec2& offset);
    Sprite& sprite(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at, const Vec2& size,
                   const Color& color = colors::kWhite, bool sliced = false);
    /// A label with a drop shadow.
    Label& label(const std::string& name, GameObject& parent, const char* text, const Vec2& at, const Vec2& size,
                 float fontSize, const Color& color = kPanelText, bool bold = false,
                 TextAlign align = TextAlign::Center);
    /// A tinted "button" slab with a bold caption.
    Button& textButton(const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                       const Vec2& size, const Color& color);
    /// A picture button.
    Button& iconButton(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                       const Vec2& size);
    /// Makes the object's widget a button.
    Button& makeButton(GameObject& o);
    /// A full-screen dark veil that also swallows touches meant for what lies below.
    void dim(GameObject& parent);

    Runtime& rt() { return rt_; }

private:
    Runtime& rt_;
    std::shared_ptr<const SpriteAtlas> atlas_;
};

/// Calls the component's handler on every event while the component lives.
template <typename T>
void bindTo(UiEvent& event, T& target, void (T::*handler)()) {
    Ref<T> ref = &target;
    event.add([ref, handler] {
        if (T* t = ref.get()) (t->*handler)();
    });
}

/// As bindTo, for handlers that take the button's object.
template <typename T>
void bindTo(UiEvent& event, T& target, void (T::*handler)(GameObject&)) {
    Ref<T> ref = &target;
    event.add([ref, handler](GameObject& sender) {
        if (T* t = ref.get()) (t->*handler)(sender);
    });
}

}  // namespace taxi
