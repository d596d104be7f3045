/*
 * Builds the promotion widget as one tree under the main button, whose controller handles every
 * click. Three picture buttons fan out around it, and each has a separate picture object beside it
 * at the same place. The controller is added first, because the buttons' callbacks refer to it.
 */
#include "content/CrossPromotionCorner.h"

#include "content/MenuScreen.h"
#include "content/PromoArt.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiSystem.h"
#include "promo/Controller_CrossPromotion.h"

namespace taxi {

namespace {

using Promo = Controller_CrossPromotion;

// Fanned-out places, around the main button toward the screen's middle.
const Vec2 kStripAt(0);
// Offsets from the main button, negative on both axes to lead away from the top-right corner. Next
// and previous mirror each other across the diagonal on which the current picture sits.
const Vec2 kCurrentAt(-118, -118), kNextAt(-20, -176), kPrevAt(-176, -20);
constexpr float kCurrentSide = 104, kSideSide = 78;

// The button and its picture are siblings under main, so they share the position at.
void pictureButton(ScreenParts& ui, GameObject& main, Promo& promo, const char* button, const char* picture,
                   const Vec2& at, float side, void (Promo::*handler)()) {
    // The panel is 10 units larger than the picture, which leaves a frame of 5 on each side.
    Button& b = ui.iconButton(button, main, "panel_light", at, Vec2(side + 10));
    b.gameObject().getComponent<Sprite>()->setType(SpriteType::Sliced);
    Ref<Promo> ref = &promo;
    b.onClick.add(callOn(ref, handler));
    b.onPress.add(callOn(ref, &Promo::OnButtonPress));
    b.onRelease.add(callOn(ref, &Promo::OnButtonRelease));
    GameObject& p = ui.rt().createObject(picture, &main);
    p.transform().setLocalPosition(Vec3(at, 0));
    p.addComponent<TextureWidget>().setSize(Vec2(side));
}

}  // namespace

GameObject& buildCrossPromotionCorner(Runtime& rt, GameObject& uiRoot) {
    ScreenParts ui(rt, nullptr);
    GameObject& corner = ui.anchored("CrossPromotionCorner", uiRoot, AnchorSide::TopRight, {-70, -70});
    Sprite& face = ui.sprite("Button_Corner_Main", corner, "_Out", Vec2(0), {96, 96});
    GameObject& main = face.gameObject();
    Promo& promo = main.addComponent<Promo>();
    const UiSystem* system = rt.service<UiSystem>();
    // Without a UI system or a loaded font the pictures are requested with a null font.
    promo.texture = builtInPromoPictures(system && system->font() ? system->boldFont().get() : nullptr);

    // The strip is a ring around the main button; its child marks the reach of a swipe.
    Sprite& strip = ui.sprite("Sprite_RoundStrip", main, "round_strip", kStripAt, {500, 500});
    ui.node("Sprite", strip.gameObject(), {-250, 0});
    pictureButton(ui, main, promo, "Button_Current", "Texture_Current", kCurrentAt, kCurrentSide,
                  &Promo::Clicked_ButtonCurrent);
    pictureButton(ui, main, promo, "Button_Next", "Texture_Next", kNextAt, kSideSide, &Promo::Clicked_ButtonNext);
    pictureButton(ui, main, promo, "Button_Prev", "Texture_Prev", kPrevAt, kSideSide, &Promo::Clicked_ButtonPrev);

    // This handler takes the clicked button as an argument, unlike the picture buttons' handlers.
    // The reference is checked at each click, so a controller that is gone is skipped.
    Ref<Promo> ref = &promo;
    ui.makeButton(main).onClick.add([ref](GameObject& button) {
        if (Promo* p = ref.get()) p->Clicked_CrossPromo(button);
    });
    return main;
}

}  // namespace taxi
