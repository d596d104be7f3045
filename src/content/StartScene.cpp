/*
 * Puts the first scene together in three steps: the engine scene, an object carrying the
 * BootController with its exit prompt and, while the settings store has no "FirstTimeEntry" key,
 * the consent pages. Those pages are a policy card and a refusal panel under one menu screen, and
 * a single PrivacyPolicy on the screen's root takes the clicks of both. Each panel gets its own
 * navigator.
 */
#include "content/StartScene.h"

#include "content/EngineScene.h"
#include "content/ExitPromptArt.h"
#include "content/MenuArt.h"
#include "content/MenuScreen.h"
#include "content/PrivacyPrompt.h"
#include "menus/PrivacyPolicy.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "promo/BootController.h"

namespace taxi {

namespace {

void buildBoot(Runtime& rt) {
    registerExitPromptSkin(rt);
    const UiSystem* system = rt.service<UiSystem>();
    auto& boot = rt.createObject("zantorix_engine").addComponent<BootController>();
    // Without a UI system the prompt is dressed with a null bold font.
    dressExitPrompt(boot, system ? system->boldFont() : nullptr, rt.service<AssetCache>());
}

void buildConsent(Runtime& rt) {
    MenuScreen screen = buildMenuScreen(rt);
    auto& consent = screen.root.addComponent<PrivacyPolicy>();
    Ref<PrivacyPolicy> policy = &consent;
    // Captures the Ref by value, since the handlers run long after this function's locals are
    // gone.
    auto call = [policy](void (PrivacyPolicy::*f)()) { return callOn(policy, f); };

    const PrivacyPromptParts policyParts = buildPrivacyPrompt(screen.ui, screen.root, "Panel_PrivacyPolicy", 640);
    GameObject& card = policyParts.card;
    GameObject& box = screen.art.sprite("CheckBox", card, "check_sign", {-400, -262}, {52, 52}).gameObject();
    Button& check = screen.ui.makeButton(box);
    // Written out because this method takes the clicked object, while `call` accepts only methods
    // without parameters. The Ref is looked up at each click, so a destroyed policy makes the
    // click do nothing.
    check.onClick.add([policy](GameObject& sender) {
        if (PrivacyPolicy* p = policy.get()) p->OnPrivacyCheckBoxButtonClick(sender);
    });
    screen.ui.label("CheckCaption", card, "I do not accept", {-270, -262}, {200, 40}, 22, screenColors::kPanelText,
                    false, TextAlign::Left);
    Button& read = menuButton(screen.ui, "Button_Privacy", card, "READ ONLINE", {40, -262}, {220, 62},
                              screenColors::kButtonBlue, call(&PrivacyPolicy::OnPrivacyButtonClick));
    Button& ok = menuButton(screen.ui, "Button_Ok", card, "ACCEPT", {310, -262}, {220, 62}, screenColors::kButtonGreen,
                            call(&PrivacyPolicy::OnPrivacyOkButtonClick));
    // Enter goes to ACCEPT; the empty last list gives Escape no button on this card.
    MenuNavigator& policyKeys = navigate(policyParts.prompt, {&check, &read, &ok}, {&ok}, {});

    GameObject& refused = screen.ui.node("Panel_PrivacyPolicyAccept", screen.root);
    screen.ui.dim(refused);
    GameObject& box2 =
        screen.ui.sprite("Panel", refused, "panel", Vec2(0), {720, 380}, colors::kWhite, true).gameObject();
    screen.ui.label("Title", box2, "NO CONSENT, NO RIDE", {0, 130}, {680, 56}, 38, screenColors::kTitle, true);
    Label& why = screen.ui.label("Text", box2,
                                 "City Taxi needs your consent to the privacy policy to start. Go back to read it "
                                 "again and accept it, or leave the game.",
                                 {0, 30}, {620, 120}, 25);
    why.setWrap(true);
    Button& back = menuButton(screen.ui, "Button_Back", box2, "BACK", {-150, -120}, {240, 70},
                              screenColors::kButtonBlue, call(&PrivacyPolicy::OnPrivacyBackButtonClick));
    Button& exit = menuButton(screen.ui, "Button_Exit", box2, "EXIT", {150, -120}, {240, 70}, screenColors::kButtonRed,
                              call(&PrivacyPolicy::OnPrivacyExitButtonClick));
    // Enter and Escape both lead to BACK, so leaving the game takes a deliberate choice of EXIT.
    navigate(refused, {&back, &exit}, {&back}, {&back});
    // The refusal panel is drawn over the card, so the card's navigator has to know about it.
    policyKeys.coveredBy.emplace_back(&refused);
    // Hidden once fully built, so that the card shows first.
    refused.setActive(false);
}

}  // namespace

void buildStartScene(Runtime& rt) {
    buildEngineScene(rt);
    buildBoot(rt);
    // The consent pages are for a first start only: otherwise the boot goes
    // straight on to the splash, and they would be built to be thrown away.
    const auto* store = rt.service<SettingsStore>();
    // With no settings store the pages are skipped as well.
    if (store && !store->hasKey("FirstTimeEntry")) buildConsent(rt);
}

}  // namespace taxi
