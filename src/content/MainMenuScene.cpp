/*
 * Builds the carousel page and gathers the other pages, the corner widget, the video offer and the
 * privacy prompt under the same root. buildMainMenuScene creates the screen and the controller and
 * passes both on in one MainMenuUi. Carousel, about and privacy clicks reach the controller
 * through callOn, while the online buttons load their scene directly. The wiring at the end of
 * addMainMenuChildren finds objects by name, so it must follow the steps that create them.
 */
#include "content/MainMenuScene.h"

#include <string>
#include <tuple>
#include <vector>

#include "ads/AdCoVideoAdCalling.h"
#include "content/AdObjects.h"
#include "content/CrossPromotionCorner.h"
#include "menus/Controller_MainMenu.h"
#include "menus/Controller_RotateButton.h"
#include "menus/HideUnderPrompt.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiAnchor.h"

namespace taxi {

namespace {

using Menu = Controller_MainMenu;

// The scale starts at 0.86, overshoots to 1.06 at 0.12 and settles at 1 at 0.24. The last key must
// stay 1, or the button would be left at another size when the clip ends.
AnimationClip popClip() {
    AnimationClip c;
    c.name = "Button";
    c.scale = AnimationCurve{{0, 0.86f}, {0.12f, 1.06f}, {0.24f, 1}};
    return c;
}

// A carousel button: the option's round icon, clickable.
GameObject& carouselButton(MainMenuUi& m, GameObject& parent, const char* name, const Vec2& at, float side,
                           void (Menu::*handler)()) {
    // Every carousel button starts with the same "play" picture, whatever option it comes to stand
    // for.
    Sprite& s = m.screen.art.sprite(name, parent, "play", at, {side, side});
    m.screen.ui.makeButton(s.gameObject()).onClick.add(callOn(m.menu, handler));
    return s.gameObject();
}

// A small corner button: an icon over a caption.
Button& cornerButton(MainMenuUi& m, GameObject& parent, const char* name, const char* icon, const char* caption,
                     const Vec2& at, std::function<void()> onClick) {
    Sprite& s = m.screen.ui.sprite(name, parent, "panel", at, {132, 112}, colors::kWhite, true);
    m.screen.art.sprite("Icon", s.gameObject(), icon, {0, 14}, {68, 68});
    m.screen.ui.label("Caption", s.gameObject(), caption, {0, -38}, {130, 28}, 19, screenColors::kPanelText, true);
    Button& b = m.screen.ui.makeButton(s.gameObject());
    b.onClick.add(std::move(onClick));
    return b;
}

}  // namespace

void buildMainMenu(MainMenuUi& m) {
    ScreenParts& ui = m.screen.ui;
    GameObject& main = ui.node("MainMenu", m.screen.root);
    buildTitle(m.screen, main, {0, 232}, 0.8f);  // clear of the top banner's strip

    GameObject& buttons = ui.node("Butons_MainMenu", main, {0, -20});
    ui.sprite("Glow", buttons, "circle", {0, 20}, {330, 330}, rgb(0xffd54a, 0.16f));
    // Slow sun rays behind the current option.
    GameObject& rays = ui.node("Rays", buttons, {0, 20});
    // Each bar is centred on the node and reaches out both ways, so six bars turned by 0, 30 and
    // so on up to 150 degrees give twelve evenly spaced rays.
    for (int i = 0; i < 6; ++i)
        ui.sprite("Ray", rays, "bar", Vec2(0), {26, 380}, rgb(0xffe7a0, 0.12f))
            .gameObject()
            .transform()
            .setLocalEulerAngles({0, 0, 30.0f * static_cast<float>(i)});
    rays.addComponent<Controller_RotateButton>();
    GameObject& prev = carouselButton(m, buttons, "Button_Prev", {-280, 0}, 170, &Menu::Clicked_Prev);
    GameObject& next = carouselButton(m, buttons, "Button_Next", {280, 0}, 170, &Menu::Clicked_Next);
    for (GameObject* side : {&prev, &next}) side->getComponent<Sprite>()->setAlpha(0.8f);
    // The arrows beside the neighbours turn the carousel as the neighbours do.
    for (auto [side, sprite, x, handler] : {std::tuple{&prev, "arrow_left", -100.0f, &Menu::Clicked_Prev},
                                            std::tuple{&next, "arrow_right", 100.0f, &Menu::Clicked_Next}}) {
        // The arrow is a child of its neighbour, so x counts from the neighbour's centre: the left
        // one lands at -280 - 100 = -380 within the group. Its own button is needed because it
        // reaches beyond the 170-unit icon.
        Sprite& arrow = m.screen.art.sprite("Arrow", *side, sprite, {x, 0}, {64, 64});
        m.screen.ui.makeButton(arrow.gameObject()).onClick.add(callOn(m.menu, handler));
    }
    GameObject& current = carouselButton(m, buttons, "Button_Current", Vec2(0), 280, &Menu::Clicked_CurrentButton);
    current.addComponent<Animation>().addClip(popClip());
    // All six details lie on the same spot below the current button, so only one can be readable
    // at a time.
    for (int i = 1; i <= 6; ++i) {
        const std::string detail = "Detail_" + std::to_string(i);
        const std::string sprite = "detail_" + std::to_string(i);
        m.screen.art.sprite(detail, current, sprite.c_str(), {0, -178}, {440, 52});
    }
    ui.label("Hint", main, "Swipe or use the arrows, tap the middle to choose", {0, -275}, {800, 30}, 21,
             rgb(0xfde7c4));

    GameObject& left = ui.anchored("BottomLeft", main, AnchorSide::BottomLeft, {90, 72});
    Button& about =
        cornerButton(m, left, "Button_About", "info", "ABOUT", Vec2(0), callOn(m.menu, &Menu::Clicked_About));
    // The step of 148 is the 132-unit panel plus a gap of 16; the online buttons use the same
    // step.
    Button& privacy = cornerButton(m, left, "Button_Privacy", "check_bar", "PRIVACY", {148, 0},
                                   callOn(m.menu, &Menu::OnPrivacyClick));

    // The online screens, when this build has them.
    Runtime& rt = m.screen.rt;
    // The click handlers run after this function has returned and its caller's MenuScreen is gone,
    // so they capture the runtime's own address and nothing of m.
    Runtime* runtime = &rt;
    GameObject& right = ui.anchored("BottomRight", main, AnchorSide::BottomRight, {-90, 72});
    float x = 0;
    std::vector<Button*> online;
    for (const auto& [scene, caption, icon] : {std::tuple{"Scene_SubmitScore", "SUBMIT", "star"},
                                               std::tuple{"Scene_Leaderboard", "SCORES", "character_3"}}) {
        // A scene that is left out does not move x, so the row has no hole: without SUBMIT, SCORES
        // takes the corner place at 0.
        if (!rt.hasScene(scene)) continue;
        // Skips the six characters of "Scene_", so "Scene_Leaderboard" gives "Button_Leaderboard".
        // A scene name added to the list needs the same prefix.
        const std::string name = std::string("Button_") + (scene + 6);
        online.push_back(&cornerButton(m, right, name.c_str(), icon, caption, {x, 0},
                                       [runtime, scene = std::string(scene)] { runtime->loadScene(scene); }));
        // The row grows leftwards from the right corner: SUBMIT at 0, then SCORES at -148.
        x -= 148;
    }
    // Enter opens the current option; Escape stays with the menu's own back key.
    auto button = [](GameObject& o) { return o.getComponent<Button>(); };
    MenuNavigator& nav =
        navigate(main, {button(prev), button(current), button(next), &about, &privacy}, {button(current)}, {});
    // The online buttons were made from right to left. Walking them backwards appends SCORES
    // before SUBMIT, which continues the left-to-right order of ABOUT and PRIVACY.
    for (auto it = online.rbegin(); it != online.rend(); ++it) nav.buttons.emplace_back(*it);
}

void addMainMenuChildren(MainMenuUi& m) {
    buildMainMenu(m);
    buildCrossPromotionCorner(m.screen.rt, m.screen.root);
    buildAboutMenu(m);
    buildAchievementMenu(m);
    buildLicenceMenu(m);
    buildHelpMenu(m);
    buildLoadingMenu(m);
    buildMenuPrivacyPrompt(m);
    // The video offer belongs to the menu page: it goes when a page or the exit prompt covers the menu,
    // and while the privacy prompt is open (it is drawn over every widget).
    AdCoVideoAdCalling& offer = addRewardedVideoOffer(m.screen.rt, m.screen.root);
    // buildMainMenu has already created this object, which is why the pointer is used untested. A
    // new name there has to be repeated here and in the list of covered pages below.
    GameObject* main = m.screen.root.findChild("MainMenu");
    // The holder is a child of the menu, so the offer goes when the menu is switched off. It also
    // gives HideUnderPrompt a target of its own, apart from the button.
    GameObject& holder = m.screen.ui.node("VideoOffer", *main);
    if (GameObject* button = offer.AdCoButton.get()) button->setParent(&holder, false);
    auto& hide = main->addComponent<HideUnderPrompt>();
    hide.target = &holder;
    // Relies on buildMenuPrivacyPrompt having run. The same reference then goes to the navigator
    // of each listed page; a page that is not found, or has no navigator, is skipped.
    hide.prompt = m.screen.root.findChild("privacy_policy_prompt");
    // The privacy prompt opens over the menu or a page: it alone answers the keys then.
    for (const char* covered : {"MainMenu", "AboutMenu", "Achievment", "LicenseMenu", "HelpMenu"})
        if (GameObject* o = m.screen.root.findChild(covered))
            if (auto* nav = o->getComponent<MenuNavigator>()) nav->coveredBy.emplace_back(hide.prompt.get());
}

void buildMainMenuScene(Runtime& rt) {
    MenuScreen screen = buildMenuScreen(rt);
    // The controller must exist before the children, since callOn binds their clicks to it. m
    // refers to the local screen, so no step may keep m or its screen beyond this call.
    MainMenuUi m{screen, &screen.root.addComponent<Controller_MainMenu>()};
    addMainMenuChildren(m);
}

}  // namespace taxi
