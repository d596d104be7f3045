/*
 * Assembles screen widgets from a few repeated steps: create an object under a parent, place it,
 * add a component and set its look. sprite() and label() are the base; captionButton() and
 * iconButton() lay a touch area and a button over them through makeButton(), and dim() builds its
 * veil from a sprite as well. The buttons come back without a handler, which the template in the
 * header or the caller binds afterwards.
 */
#include "content/ScreenBuilder.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TouchCollider.h"

namespace taxi {

GameObject& ScreenParts::node(const std::string& name, GameObject& parent, const Vec2& at, const Vec2& size) {
    GameObject& o = rt_.createObject(name, &parent);
    o.transform().setLocalPosition(Vec3(at, 0));
    o.addComponent<Panel>().setSize(size);
    return o;
}

// No position is set here because the anchor decides it from the side and offset; the small panel
// only gives the node a size.
GameObject& ScreenParts::anchored(const std::string& name, GameObject& parent, AnchorSide side, const Vec2& offset) {
    GameObject& o = rt_.createObject(name, &parent);
    o.addComponent<UiAnchor>(side, offset);
    o.addComponent<Panel>().setSize(Vec2(10));
    return o;
}

Sprite& ScreenParts::sprite(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                            const Vec2& size, const Color& color, bool sliced) {
    GameObject& o = rt_.createObject(name, &parent);
    o.transform().setLocalPosition(Vec3(at, 0));
    Sprite& s = o.addComponent<Sprite>(spriteName);
    s.setAtlas(atlas_);
    s.setSize(size);
    s.setColor(color);
    // Sliced sprites stretch their middle and keep their borders, which a slab or panel drawn at
    // many sizes needs; pictures stay with the default type.
    if (sliced) s.setType(SpriteType::Sliced);
    return s;
}

Label& ScreenParts::label(const std::string& name, GameObject& parent, const char* text, const Vec2& at,
                          const Vec2& size, float fontSize, const Color& color, bool bold, TextAlign align) {
    GameObject& o = rt_.createObject(name, &parent);
    o.transform().setLocalPosition(Vec3(at, 0));
    Label& l = o.addComponent<Label>(text);
    l.setSize(size);
    l.setFontSize(fontSize);
    l.setColor(color);
    l.setBold(bold);
    l.setAlignment(align);
    l.setEffect(TextEffect::Shadow);
    return l;
}

Button& ScreenParts::captionButton(const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                                   const Vec2& size, const Color& color) {
    Sprite& s = sprite(name, parent, "button", at, size, color, true);
    // The caption takes 45 % of the button's height, up to 30: a height of 56 gives 25.2, while 80
    // would give 36 and is held at 30. As a child of the slab it moves and hides with it.
    label("Caption", s.gameObject(), caption, Vec2(0), size, std::min(30.0f, size.y * 0.45f), screenColors::kPanelText,
          true);
    return makeButton(s.gameObject());
}

Button& ScreenParts::iconButton(const std::string& name, GameObject& parent, const char* spriteName, const Vec2& at,
                                const Vec2& size) {
    return makeButton(sprite(name, parent, spriteName, at, size).gameObject());
}

// Adds both components without looking for existing ones, so call it once for an object.
Button& ScreenParts::makeButton(GameObject& o) {
    o.addComponent<TouchCollider>();
    return o.addComponent<Button>();
}

void ScreenParts::dim(GameObject& parent, bool deep) {
    // The veil is centred on the parent and reaches 3000 units to each side and 1500 up and down;
    // the parent should therefore sit near the middle of the screen.
    Sprite& s = sprite("Dim", parent, deep ? "veil_deep" : "veil", Vec2(0), Vec2(6000, 3000), colors::kWhite, true);
    s.gameObject().addComponent<TouchCollider>();
}

MenuNavigator& navigate(GameObject& dialog, std::initializer_list<Button*> order, std::initializer_list<Button*> main,
                        std::initializer_list<Button*> back) {
    // Adds a new navigator on each call, so a dialog should be passed once. The order of the first
    // list is the focus order, and a button may be in more than one list.
    auto& nav = dialog.addComponent<MenuNavigator>();
    for (Button* b : order) nav.buttons.emplace_back(b);
    for (Button* b : main) nav.mainButtons.emplace_back(b);
    for (Button* b : back) nav.backButtons.emplace_back(b);
    return nav;
}

}  // namespace taxi
