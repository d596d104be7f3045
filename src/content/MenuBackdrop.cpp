/*
 * Sets up the base of a menu screen: a tagged camera, a UI root and an outlined title 52 units
 * below the top edge. The root is returned for the caller to fill, and the panel atlas is fetched
 * by a separate call.
 */
#include "content/MenuBackdrop.h"

#include "content/GameScreenArt.h"
#include "content/WidgetBuilder.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

// Without a UI system or a font the atlas is asked for with a null font.
std::shared_ptr<SpriteAtlas> menuPanelAtlas(Runtime& rt) {
    const UiSystem* ui = rt.service<UiSystem>();
    return gameScreenAtlas(ui && ui->font() ? ui->font().get() : nullptr);
}

GameObject& buildMenuBackdrop(Runtime& rt, const char* title) {
    GameObject& camera = rt.createObject("Main Camera");
    camera.setTag("MainCamera");
    Camera& c = camera.addComponent<Camera>();
    c.setClearFlags(ClearFlags::Sky);
    c.setBackgroundColor(rgb(0x1b2a4a));

    GameObject& root = rt.createObject("UI Root");
    root.addComponent<UiRoot>(720.0f);
    // No atlas is needed, as only an anchor and a label are built.
    WidgetBuilder ui(rt, nullptr);
    GameObject& top = ui.anchored("TitleAnchor", root, AnchorSide::Top, Vec2(0, -52));
    Label& t = ui.label("Title", top, title, Vec2(0), {900, 80}, 54, kTitleText, true);
    t.setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));
    return root;
}

}  // namespace taxi
