/*
 * Builds the splash screen on one MenuScreen: title, tagline and a pulsing START button, then the
 * daily bonus panel, then the privacy prompt. Clicks go to two controllers added to the root
 * object, one for START and ACCEPT and one for the bonus, whose panel starts switched off. Build
 * order matters, because the key-navigation links at the end point at panels made earlier.
 */
#include "content/SplashScene.h"

#include "content/MenuScreen.h"
#include "content/PrivacyPrompt.h"
#include "menus/Controller_Splash.h"
#include "menus/Daily_Bonus_Controller.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiAnchor.h"

namespace taxi {

namespace {

// The first and last keys are both 1, so the loop restarts without a jump: the scale swells to
// 1.06 at 0.6 s and is back to 1 at 1.2 s.
AnimationClip pulse() {
    AnimationClip c;
    c.name = "Pulse";
    c.scale = AnimationCurve{{0, 1}, {0.6f, 1.06f}, {1.2f, 1}};
    c.wrap = ClipWrap::Loop;
    return c;
}

void buildBonus(MenuScreen& s, Daily_Bonus_Controller& bonus) {
    GameObject& panel = s.ui.node("DailyBonus", s.root);
    s.ui.dim(panel, true);
    GameObject& card =
        s.ui.sprite("Panel", panel, "panel_solid", Vec2(0), {620, 400}, colors::kWhite, true).gameObject();
    s.ui.label("Title", card, "DAILY BONUS", {0, 140}, {580, 60}, 44, screenColors::kTitle, true);
    s.ui.label("Text", card, "Your coins for today, driver:", {0, 80}, {580, 40}, 24);
    s.art.sprite("Coin", card, "coin", {-150, 0}, {84, 84});
    Label& amount = s.ui.label("Label", card, "", {40, 0}, {300, 80}, 56, rgb(0xfff3b0), true, TextAlign::Left);
    amount.setEffect(TextEffect::Outline, rgb(0x000000, 0.7f));
    Button& ok =
        menuButton(s.ui, "Button_Ok", card, "TAKE IT", {0, -130}, {280, 76}, screenColors::kButtonGreen,
                   callOn(Ref<Daily_Bonus_Controller>(&bonus), &Daily_Bonus_Controller::Clicked_Bonus_Button_Ok));
    navigate(panel, {&ok}, {&ok}, {&ok});
    // The controller reaches the panel and the amount through these two fields; the label is built
    // with empty text.
    bonus.dailyBonus = &panel;
    bonus.labelBonus = &amount;
    panel.setActive(false);
}

}  // namespace

void buildSplashScene(Runtime& rt) {
    MenuScreen s = buildMenuScreen(rt);
    auto& engineUi = s.root.addComponent<Controller_Splash>();
    Ref<Controller_Splash> controller = &engineUi;

    buildTitle(s, s.root, {0, 150}, 1.2f);
    s.ui.label("Tagline", s.root, "Pick them up. Drop them off. Beat the clock.", {0, 50}, {900, 44}, 30,
               rgb(0xfde7c4));
    Button& start = menuButton(s.ui, "Button_Start", s.root, "START", {0, -110}, {340, 100}, screenColors::kButtonGreen,
                               callOn(controller, &Controller_Splash::Clicked_LoadMenu));
    // Needs menuButton to have made a child named "Caption" with a Label on it; renaming that
    // child means changing this lookup too.
    start.gameObject().findChild("Caption")->getComponent<Label>()->setFontSize(46);
    auto& animation = start.gameObject().addComponent<Animation>();
    animation.addClip(pulse());
    animation.setPlayAutomatically("Pulse");

    buildBonus(s, s.root.addComponent<Daily_Bonus_Controller>());

    const PrivacyPromptParts prompt = buildPrivacyPrompt(s.ui, s.root, "privacy_policy_prompt", 600);
    Button& accept =
        menuButton(s.ui, "Button_Accept", prompt.card, "ACCEPT", {0, -252}, {280, 66}, screenColors::kButtonGreen,
                   callOn(controller, &Controller_Splash::PrivacyPolicyAccept));
    navigate(prompt.prompt, {&accept}, {&accept}, {});
    // The prompt answers first, then the bonus under it, then START.
    GameObject* bonus = s.root.findChild("DailyBonus");
    // Finds the panel by the name given in buildBonus, whose navigate call supplies the
    // MenuNavigator used here, so buildBonus has to run first.
    bonus->getComponent<MenuNavigator>()->coveredBy.emplace_back(&prompt.prompt);
    MenuNavigator& startKeys = navigate(start.gameObject(), {&start}, {&start}, {});
    startKeys.coveredBy.emplace_back(&prompt.prompt);
    startKeys.coveredBy.emplace_back(bonus);
}

}  // namespace taxi
