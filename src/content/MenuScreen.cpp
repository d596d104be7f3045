/*
 * Sets up the camera, root and backdrop that a menu scene starts from, and supplies the heading,
 * button and title builders its pages share. buildMenuScreen comes first, because the heading and
 * title builders draw through the MenuScreen it returns.
 */
#include "content/MenuScreen.h"

#include "content/GameScreenArt.h"
#include "content/MenuArt.h"
#include "menus/Controller_RotateTyre.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

MenuScreen buildMenuScreen(Runtime& rt) {
    GameObject& camera = rt.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>().setClearFlags(ClearFlags::Sky);

    GameObject& root = rt.createObject("UI Root");
    // The pages are laid out for a 1280-unit wide screen at least: a narrower
    // window (4:3, portrait) shrinks them to fit and gives them more height.
    root.addComponent<UiRoot>(720.0f).setReferenceWidth(1280);
    const UiSystem* system = rt.service<UiSystem>();
    // The UI system or its font may be absent, and the game screen's atlas is then requested with
    // a null font. The values follow the member order of MenuScreen: ui before art.
    MenuScreen screen{rt, root,
                      ScreenParts(rt, gameScreenAtlas(rt, system && system->font() ? system->font().get() : nullptr)),
                      ScreenParts(rt, nullptr)};
    // The backdrop keeps its 2:1 shape and covers the widest phone screen;
    // a tall window scales it up to cover its height too.
    GameObject& backdrop = rt.createObject("Backdrop", &root);
    auto& picture = backdrop.addComponent<TextureWidget>();
    picture.setTexture(menuBackdrop(rt));
    picture.setSize({1800, 900});
    // 1800 by 900 has the picture's own 2:1 shape. On a 720-unit high screen, moving it down by 40
    // still leaves 50 units to spare above and 130 below.
    backdrop.addComponent<UiAnchor>(AnchorSide::Center, Vec2(0, -40)).setCover({1800, 900});
    return screen;
}

GameObject& buildHeading(MenuScreen& screen, const char* text) {
    // The heading's centre is 78 + 34 = 112 units below the top edge. Half its 52-unit height is
    // 26, so it clears the banner strip by 8.
    GameObject& top = screen.ui.anchored("HeadingAnchor", screen.root, AnchorSide::Top, Vec2(0, -kBannerStrip - 34));
    Label& heading = screen.ui.label("Heading", top, text, Vec2(0), {900, 52}, 42, screenColors::kTitle, true);
    heading.setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));
    return top;
}

Button& menuButton(ScreenParts& ui, const std::string& name, GameObject& parent, const char* caption, const Vec2& at,
                   const Vec2& size, const Color& color, std::function<void()> onClick) {
    Button& b = ui.captionButton(name, parent, caption, at, size, color);
    b.onClick.add(std::move(onClick));
    return b;
}

GameObject& buildTitle(MenuScreen& screen, GameObject& parent, const Vec2& at, float scale) {
    GameObject& title = screen.ui.node("Title", parent, at);
    // The scale covers text and tyre alike: at 0.8 the size 96 name appears as about 77, and the
    // tyre sits 240 units left instead of 300.
    title.transform().setLocalScale(Vec3(scale));
    Label& name = screen.ui.label("Name", title, "CITY TAXI", {30, 0}, {700, 120}, 96, rgb(0xffc928), true);
    name.setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));
    // Rim, hub and spoke share one node, so they turn together. The spoke makes the turning
    // visible, since the plain circles look the same at any angle.
    GameObject& tyre = screen.ui.node("Tyre", title, {-300, 4});
    screen.ui.sprite("Rim", tyre, "circle", Vec2(0), {86, 86}, rgb(0x1e1e22));
    screen.ui.sprite("Hub", tyre, "circle", Vec2(0), {44, 44}, rgb(0xc9ced6));
    screen.ui.sprite("Spoke", tyre, "bar", Vec2(0), {10, 62}, rgb(0x5d6b7e));
    tyre.addComponent<Controller_RotateTyre>();
    return title;
}

}  // namespace taxi
