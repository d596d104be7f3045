// ScreenBuilder: builds the widgets of a screen's "UI Root" in the game
// screen's look: nodes, anchored nodes, sprites from one atlas, shadowed
// labels, caption buttons and picture buttons whose clicks call a handler of
// the screen's controller, and the dark veil behind a prompt.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiEvent.h"

namespace taxi {

class Runtime;
class GameObject;
class MenuNavigator;
class Sprite;
class SpriteAtlas;

namespace screenColors {
inline constexpr Color kPanelText = rgb(0xf4f6f8);
inline constexpr Color kButtonBlue = rgb(0x3a78d8);
inline constexpr Color kButtonGreen = rgb(0x2fae5c);
inline constexpr Color kButtonRed = rgb(0xd2463c);
inline constexpr Color kButtonGrey = rgb(0x5d6b7e);
inline constexpr Color kTitle = rgb(0xffe14d);
inline constexpr Color kHint = rgb(0xb8c4d6);
}  // namespace screenColors

/// The widget parts; the atlas is shared by every sprite it makes.
class ScreenParts {
public:
    ScreenParts(Runtime& rt, std::shared_ptr<const SpriteAtlas> atlas) : rt_(rt), atlas_(std::move(atlas)) {}

    /// An empty widget of the size, at a local position.
    GameObject& node(const std::string& name, GameObject& parent, const Vec2& at = Vec2(0),
                     const Vec2& size = Vec2(10));
    /// An empty widget kept at a side or corner of the screen.
    GameObject& anchored(const std::string& name, GameObject& parent, AnchorSide side, const Vec2& offset);
    Sprite& sprite(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                   const Vec2& size, const Color& color = colors::kWhite, bool sliced = false);
    Label& label(const std::string& name, GameObject& parent, const char* text, const Vec2& at, const Vec2& size,
                 float fontSize, const Color& color = screenColors::kPanelText, bool bold = false,
                 TextAlign align = TextAlign::Center);
    /// A tinted "button" slab with a bold caption (no handler yet).
    Button& captionButton(const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                          const Vec2& size, const Color& color);
    /// A picture button.
    Button& iconButton(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                       const Vec2& size);
    /// Gives an object a touch collider and a button.
    Button& makeButton(GameObject& o);
    /// A full-screen dark veil that also swallows touches meant for what lies
    /// below; a deep one for a prompt over text, which should not read through.
    void dim(GameObject& parent, bool deep = false);

    Runtime& rt() { return rt_; }
    [[nodiscard]] const std::shared_ptr<const SpriteAtlas>& atlas() const { return atlas_; }

private:
    Runtime& rt_;
    std::shared_ptr<const SpriteAtlas> atlas_;
};

/// Keyboard and gamepad answers for a dialog (a MenuNavigator on it): focus
/// order, main buttons (Enter) and back buttons (Escape, the back key).
MenuNavigator& navigate(GameObject& dialog, std::initializer_list<Button*> order, std::initializer_list<Button*> main,
                        std::initializer_list<Button*> back);

/// The parts, with buttons bound to handlers of the controller (kept by handle).
template <typename Controller>
class ScreenBuilder : public ScreenParts {
public:
    using Handler = void (Controller::*)();

    ScreenBuilder(Runtime& rt, std::shared_ptr<const SpriteAtlas> atlas, Ref<Controller> controller)
        : ScreenParts(rt, std::move(atlas)), controller_(controller) {}

    /// A caption button whose clicks go to the handler.
    Button& textButton(const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                       const Vec2& size, const Color& color, Handler onClick) {
        Button& b = captionButton(name, parent, caption, at, size, color);
        if (onClick) bind(b.onClick, onClick);
        return b;
    }

    void bind(UiEvent& event, Handler h) {
        Ref<Controller> controller = controller_;
        event.add([controller, h] {
            if (Controller* c = controller.get()) (c->*h)();
        });
    }

private:
    Ref<Controller> controller_;
};

}  // namespace taxi
