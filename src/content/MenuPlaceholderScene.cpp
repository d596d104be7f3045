/*
 * Builds a plain title screen in one pass: camera, root, title, a hand-made PLAY button, two
 * buttons for the online screens and the promotion corner. Each click handler holds the runtime
 * pointer and loads a scene by its name.
 */
#include "content/MenuPlaceholderScene.h"

#include "content/CrossPromotionCorner.h"
#include "content/GameScene.h"
#include "content/LeaderboardScene.h"
#include "content/SubmitScoreScene.h"
#include "content/WidgetBuilder.h"
#include "content/GameScreenArt.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

void buildMenuPlaceholderScene(Runtime& rt) {
    using S = Controller_StaticValues;
    // The state is static and outlives scenes, so it is set on entry; otherwise it would keep its
    // value from the scene before.
    S::currentGameState = S::NOT_IN_SCENE;
    GameObject& camera = rt.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>().setClearFlags(ClearFlags::Sky);

    GameObject& root = rt.createObject("UI Root");
    root.addComponent<UiRoot>(720.0f);
    const UiSystem* ui = rt.service<UiSystem>();
    auto atlas = gameScreenAtlas(ui && ui->font() ? ui->font().get() : nullptr);

    GameObject& title = rt.createObject("Title", &root);
    title.transform().setLocalPosition({0, 140, 0});
    Label& t = title.addComponent<Label>("CITY TAXI");
    t.setSize({900, 120});
    t.setFontSize(96);
    t.setBold(true);
    t.setColor(rgb(0xffc928));
    t.setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));

    GameObject& play = rt.createObject("Play", &root);
    play.transform().setLocalPosition({0, -60, 0});
    Sprite& face = play.addComponent<Sprite>("button");
    face.setAtlas(atlas);
    face.setType(SpriteType::Sliced);
    face.setSize({320, 90});
    face.setColor(rgb(0x2fae5c));
    // The caption has the same size as the face and no offset, so the word sits in the button's
    // middle.
    GameObject& caption = rt.createObject("Caption", &play);
    Label& c = caption.addComponent<Label>("PLAY");
    c.setSize({320, 90});
    c.setFontSize(44);
    c.setBold(true);
    play.addComponent<TouchCollider>();
    Runtime* runtime = &rt;
    play.addComponent<Button>().onClick.add([runtime] {
        // As the menu's play option: the round starts with the tutorial.
        S::showTut = true;
        // The flag is set before the load, so it is in place whenever the new scene is built.
        runtime->loadScene(kGameScene);
    });

    // The two buttons below share the PLAY button's atlas. At x -180 and 180 with a width of 320
    // they leave a gap of 40 between them.
    WidgetBuilder widgets(rt, atlas);
    widgets.textButton("Leaderboard", root, "LEADERBOARD", {-180, -180}, {320, 80}, kButtonBlue)
        .onClick.add([runtime] { runtime->loadScene(kLeaderboardScene); });
    widgets.textButton("SubmitScore", root, "SUBMIT SCORE", {180, -180}, {320, 80}, kButtonBlue)
        .onClick.add([runtime] { runtime->loadScene(kSubmitScoreScene); });
    buildCrossPromotionCorner(rt, root);
}

}  // namespace taxi
