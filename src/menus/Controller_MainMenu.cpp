/*
 * Drives the main menu: a carousel of numbered options, the pages they open, the sound switch and
 * the way on to the garage. currentMenu records which page is up, and most click handlers test it
 * first, so a press meant for another page has no effect. Clicks and swipes shift the previous,
 * current and next option numbers, and ChangeTexture redraws the buttons from them. The exit
 * prompt belongs to BootController and is reached only through its static flags, which BackKey
 * sets and update reads back. Achievement and licence data come from Controller_AchieManager,
 * found by name when a page opens.
 */
#include "menus/Controller_MainMenu.h"

#include <string>

#include "ads/AdEngine.h"
#include "common/Log.h"
#include "menus/Controller_AchieManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Sprite.h"
#include "promo/BootController.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {

// Four texts per ladder, in the order distance, crashes, deliveries, engines, so numbers 1 to 4
// are distance and 13 to 16 engines.
constexpr const char* kAchievementTexts[16] = {
    "SMART RIDER - Travel 1000 km",
    "CRAZY RUNNER - Travel 10,000 km",
    "AMAZING RUN - Travel 50,000 km",
    "DOWNTOWN CHASER - Travel 1,00,000 km",
    "LITTLE WRECKER - Make 5 Car Crashes",
    "ROAD SLAMMER - Make 10 Car Crashes",
    "DEMOLISHER - Make 50 Car Crashes",
    "DOWNTOWN CRUSHER - Make 100 Car Crashes",
    "FIRST MEAT - Make 10 Successful Customer Drop.",
    "TOWN TRAVELLER - Make 50 Successful Customer Drop.",
    "PEOPLES' CHOICE - Make 250 Successful Customer Drop.",
    "DOWNTOWN CHAUFFEUR - Make 1000 Successful Customer Drop.",
    "LAUNCH 800 - Unlock 1st Engine",
    "LATINO HEAT - Unlock 2nd Engine",
    "BULL DOG - Unlock 3rd Engine",
    "HOT STREAK - Unlock 4th Engine",
};

constexpr const char* kButtons = "UI Root/MainMenu/Butons_MainMenu/";

// An empty handle is skipped, so a page absent from the scene does not stop the menu.
void setActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

// The banner requests; the ad engine may be absent (tests, a build without ads).
void hideAds() {
    if (AdEngine* ads = AdEngine::_instance) ads->Hide_Ads();
}
void showAds() {
    if (AdEngine* ads = AdEngine::_instance) ads->UnHide_Ads();
}

// The music source sits on the same object as the global state. The result is null when either is
// absent, and callers check for that.
AudioSource* music(const Runtime& rt) {
    GameObject* state = rt.find("Controller_StaticValues");
    return state ? state->getComponent<AudioSource>() : nullptr;
}

}  // namespace

// A provisional swipe distance of 5 % of the default width; start replaces it with 10 % of the
// actual one.
Controller_MainMenu::Controller_MainMenu() : touchThreshhold_X(Screen::kDefaultWidth * 0.05f) {}

// n counts from 1, so text n is at index n - 1; numbers outside 1 to 16 give an empty text.
const char* Controller_MainMenu::AchievementText(int n) { return n >= 1 && n <= 16 ? kAchievementTexts[n - 1] : ""; }

// The numbers are the ones Clicked_CurrentButton dispatches on, so both switches must change
// together. Option 3 depends on the sound flag at the moment of the call.
const char* Controller_MainMenu::OptionSprite(int option) {
    switch (option) {
        case 1:
            return "About us";
        case 2:
            return "play";
        case 3:
            return S::isSound == 1 ? "Sound On" : "no-sound";
        case 4:
            return "Achivement";
        case 5:
            return "Licence";
        case 6:
            return "Help";
        default:
            return "";
    }
}

void Controller_MainMenu::start() {
    if (AdEngine* ads = AdEngine::_instance) ads->UnHide_Ads(true);
    S::currentLoadedScene = S::SCENE_ENGINE;
    S::currentGameState = S::NOT_IN_SCENE;

    Runtime& rt = runtime();
    // The lookups include inactive objects, so pages saved hidden in the scene are found too. They
    // have to come before the hiding loop and ChangeTexture, which work through these handles.
    gameObject_MainMenu = rt.findIncludingInactive("UI Root/MainMenu");
    gameObject_AboutMenu = rt.findIncludingInactive("UI Root/AboutMenu");
    gameObject_AchieMenu = rt.findIncludingInactive("UI Root/Achievment");
    gameObject_LicenseMenu = rt.findIncludingInactive("UI Root/LicenseMenu");
    gameObject_HelpMenu = rt.findIncludingInactive("UI Root/HelpMenu");
    gameObject_LoadMenu = rt.findIncludingInactive("UI Root/LoadingMenu");
    PrivacyPolicyPromt = rt.findIncludingInactive("UI Root/privacy_policy_prompt");
    ResetScrollView = rt.findIncludingInactive(
        "UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Quest Log/Scroll Bar");
    if (GameObject* detail = rt.findIncludingInactive("UI Root/Achievment/Detail"))
        achievementDetail = detail->getComponent<Label>();
    // On a screen 480 wide the pointer has to travel more than 48 to count as a swipe.
    touchThreshhold_X = static_cast<float>(screenWidth(rt)) * 0.1f;
    button_Current = rt.findIncludingInactive(std::string(kButtons) + "Button_Current");
    button_Prev = rt.findIncludingInactive(std::string(kButtons) + "Button_Prev");
    button_Next = rt.findIncludingInactive(std::string(kButtons) + "Button_Next");

    for (const ObjectRef* menu : {&gameObject_AboutMenu, &gameObject_AchieMenu, &gameObject_LicenseMenu,
                                  &gameObject_HelpMenu, &gameObject_LoadMenu})
        setActive(*menu, false);
    currentMenu = MAIN_MENU;
    ChangeTexture();
    setActive(PrivacyPolicyPromt, false);

    if (AudioSource* source = music(rt)) source->setVolume(0.4f);
}

void Controller_MainMenu::update() {
    // The menu's own clock, summed from frame times; Swipe stamps its touches with it.
    currentTime += time().deltaTime();
    Swipe();
    BackKey();
    // The flag is a one-shot request to bring the main menu back, so it is cleared as soon as it
    // is seen. BackKey raises it when leaving the exit prompt, and since BackKey runs just before,
    // the menu returns in the same frame.
    if (BootController::is_active_menu) {
        BootController::is_active_menu = false;
        setActive(gameObject_MainMenu, true);
        currentMenu = MAIN_MENU;
    }
}

void Controller_MainMenu::Swipe() {
    const Input* input = runtime().service<Input>();
    if (!input) return;
    if (input->pointerDown()) {
        touch_StartPos = input->pointerPosition();
        touch_StartTime = currentTime;
    }
    if (input->pointerUp()) {
        touch_EndPos = input->pointerPosition();
        touch_EndTime = currentTime;
        // Only the horizontal distance between press and release counts. With a threshold of 48, a
        // release 60 to the left gives -60 and moves to the next option, 60 to the right moves to
        // the previous one, and 30 either way does nothing.
        const float dx = touch_EndPos.x - touch_StartPos.x;
        if (dx < -touchThreshhold_X)
            IncOption();
        else if (dx > touchThreshhold_X)
            DecOption();
    }
}

void Controller_MainMenu::BackKey() {
    const Input* input = runtime().service<Input>();
    if (!input || !input->backKeyDown()) return;
    // The privacy prompt lies over a page without changing currentMenu, so it has to be tested
    // before the switch; otherwise the key would act on the page beneath.
    if (PrivacyPolicyPromt && PrivacyPolicyPromt->activeSelf()) {
        showAds();
        setActive(PrivacyPolicyPromt, false);
        return;
    }
    switch (currentMenu) {
        case MAIN_MENU:
            // Hides the menu and asks BootController for its exit prompt through the flag. A
            // second press of the key arrives at EXIT_MENU and undoes these steps.
            currentMenu = EXIT_MENU;
            setActive(gameObject_MainMenu, false);
            BootController::is_show_prompt = true;
            hideAds();
            break;
        case ACHI_MENU:
            Clicked_Back_AchieMenu();
            break;
        case ABOUT_MENU:
            Clicked_Back_AboutMenu();
            break;
        case HELP_MENU:
            Clicked_Back_HelpMenu();
            break;
        // Clicked_CurrentButton hid the banner when it opened this page, so it is requested again
        // here.
        case LICE_MENU:
            showAds();
            Clicked_Back_LiceMenu();
            break;
        case EXIT_MENU:
            currentMenu = MAIN_MENU;
            BootController::is_show_prompt = false;
            BootController::is_active_menu = true;
            showAds();
            break;
        default:
            break;  // LOAD_MENU: the garage is on its way
    }
}

// Redraws the three buttons from the option numbers, so it must run after they or the sound flag
// change. It also restarts the button animation.
void Controller_MainMenu::ChangeTexture() {
    auto show = [](const ObjectRef& button, int option) {
        if (GameObject* b = button.get())
            if (auto* sprite = b->getComponent<Sprite>()) sprite->setSpriteName(OptionSprite(option));
    };
    show(button_Current, currentOptionButton);
    // The current button carries a detail sprite for each option, and only the one matching the
    // current option stays enabled.
    if (GameObject* current = button_Current.get())
        for (int i = 1; i <= 6; ++i)
            if (GameObject* detail = current->findChild("Detail_" + std::to_string(i)))
                if (auto* sprite = detail->getComponent<Sprite>()) sprite->setEnabled(i == currentOptionButton);
    show(button_Prev, prevOptionButton);
    show(button_Next, nextOptionButton);
    if (GameObject* current = button_Current.get())
        if (auto* animation = current->getComponent<Animation>()) animation->play("Button");
}

// Shifts the three numbers by one, each taking its neighbour's old value before that is
// overwritten. The ring runs from 2 to totalOptionButton and leaves out option 1: with a total of
// 6, previous 4, current 5 and next 6 become 5, 6 and 2.
void Controller_MainMenu::IncOption() {
    prevOptionButton = currentOptionButton;
    currentOptionButton = nextOptionButton;
    nextOptionButton = static_cast<byte>(nextOptionButton + 1 > totalOptionButton ? 2 : nextOptionButton + 1);
    ChangeTexture();
}

// The mirror of IncOption. A previous number of 3 steps down to 2, while 2 would reach 1 and wraps
// to totalOptionButton instead.
void Controller_MainMenu::DecOption() {
    nextOptionButton = currentOptionButton;
    currentOptionButton = prevOptionButton;
    prevOptionButton = static_cast<byte>(prevOptionButton - 1 <= 1 ? totalOptionButton : prevOptionButton - 1);
    ChangeTexture();
}

void Controller_MainMenu::Clicked_Prev() {
    if (currentMenu == MAIN_MENU) DecOption();
}

void Controller_MainMenu::Clicked_Next() {
    if (currentMenu == MAIN_MENU) IncOption();
}

// The handlers called from here test currentMenu again, since they can also be called directly.
void Controller_MainMenu::Clicked_CurrentButton() {
    if (currentMenu != MAIN_MENU) return;
    switch (currentOptionButton) {
        case 1:
            Clicked_About();
            break;
        case 2:
            Clicked_Play();
            break;
        case 3:
            Clicked_Sound();
            break;
        case 4:
            Clicked_Achievement();
            break;
        case 5:
            // Done before the page opens; BackKey's licence case asks for the banner again.
            hideAds();
            Clicked_License();
            break;
        case 6:
            Clicked_Help();
            break;
        default:
            break;
    }
}

// Exactly one page takes the main menu's place, and code must be the one belonging to it, because
// the Back handlers compare against it before closing. CloseMenu reverses all three steps.
void Controller_MainMenu::OpenMenu(const ObjectRef& menu, byte code) {
    setActive(gameObject_MainMenu, false);
    setActive(menu, true);
    currentMenu = code;
}

void Controller_MainMenu::CloseMenu(const ObjectRef& menu) {
    setActive(menu, false);
    setActive(gameObject_MainMenu, true);
    currentMenu = MAIN_MENU;
}

void Controller_MainMenu::Clicked_About() {
    if (currentMenu == MAIN_MENU) OpenMenu(gameObject_AboutMenu, ABOUT_MENU);
}

void Controller_MainMenu::Clicked_Help() {
    if (currentMenu == MAIN_MENU) OpenMenu(gameObject_HelpMenu, HELP_MENU);
}

void Controller_MainMenu::Clicked_Achievement() {
    if (currentMenu != MAIN_MENU) return;
    OpenMenu(gameObject_AchieMenu, ACHI_MENU);
    // Replaces whatever Clicked_Achieve left there on an earlier visit.
    if (Label* detail = achievementDetail.get()) detail->setText("Press Any Achievment to see details. ");
    GameObject* manager = runtime().find("Controller_AchieManager");
    // OpenAchie reloads the stored levels and hides the locks of reached steps, so the page is
    // brought up to date each time it opens.
    if (auto* achie = manager ? manager->getComponent<Controller_AchieManager>() : nullptr)
        achie->OpenAchie();
    else
        log().line("Controller_MainMenu: no Controller_AchieManager for the achievements page");
}

void Controller_MainMenu::Clicked_License() {
    if (currentMenu != MAIN_MENU) return;
    currentLicenceShow = 1;
    currentMenu = LICE_MENU;
    GameObject* manager = runtime().find("Controller_AchieManager");
    // A copy taken on opening, which ShowLicence compares against while the player leafs through.
    // Without the manager the earlier value stays in use.
    if (auto* achie = manager ? manager->getComponent<Controller_AchieManager>() : nullptr)
        totalLicence = achie->totalLicence;
    setActive(gameObject_MainMenu, false);
    setActive(gameObject_LicenseMenu, true);
    ShowLicence();
}

void Controller_MainMenu::Clicked_Play() {
    // Once currentMenu is LOAD_MENU this test turns a second press away, so the garage load is
    // scheduled once; BackKey ignores the key in that state as well.
    if (currentMenu != MAIN_MENU) return;
    setActive(gameObject_MainMenu, false);
    setActive(gameObject_LoadMenu, true);
    S::showTut = true;
    currentMenu = LOAD_MENU;
    invoke("LoadGarage", 0.5f, [this] { LoadGarage(); });
}

void Controller_MainMenu::LoadGarage() { runtime().loadScene("Scene_Garage"); }

// Flips the flag even when there is no music source. Switching off both stops and mutes the
// source, so switching on has to undo both.
void Controller_MainMenu::Clicked_Sound() {
    AudioSource* source = music(runtime());
    if (S::isSound == 1) {
        log().line("here 0");
        S::isSound = 0;
        if (source) {
            source->stop();
            source->setMute(true);
        }
    } else {
        log().line("here 1");
        S::isSound = 1;
        if (source) {
            source->play();
            source->setMute(false);
        }
    }
    // The flag is static, but storing it takes the component instance, so the state object is
    // looked up; without it the switch holds for this run only.
    GameObject* state = runtime().find("Controller_StaticValues");
    if (auto* values = state ? state->getComponent<S>() : nullptr) values->SetPrefab_isSound();
    // Option 3's icon follows isSound, so the buttons are redrawn after the flag has changed.
    ChangeTexture();
}

// One handler for whichever page is up; on the main menu, the exit prompt and the loading page it
// does nothing.
void Controller_MainMenu::Clicked_Back() {
    switch (currentMenu) {
        case ACHI_MENU:
            Clicked_Back_AchieMenu();
            break;
        case ABOUT_MENU:
            Clicked_Back_AboutMenu();
            break;
        case LICE_MENU:
            Clicked_Back_LiceMenu();
            break;
        case HELP_MENU:
            Clicked_Back_HelpMenu();
            break;
        default:
            break;
    }
}

void Controller_MainMenu::Clicked_Back_AchieMenu() {
    if (currentMenu == ACHI_MENU) CloseMenu(gameObject_AchieMenu);
}

void Controller_MainMenu::Clicked_Back_AboutMenu() {
    if (currentMenu == ABOUT_MENU) CloseMenu(gameObject_AboutMenu);
}

void Controller_MainMenu::Clicked_Back_LiceMenu() {
    if (currentMenu == LICE_MENU) CloseMenu(gameObject_LicenseMenu);
}

void Controller_MainMenu::Clicked_Back_HelpMenu() {
    if (currentMenu == HELP_MENU) CloseMenu(gameObject_HelpMenu);
}

// Activates the page being viewed and deactivates the others; a page absent from the scene is
// skipped.
void Controller_MainMenu::ShowLicence() {
    GameObject* pages = gameObject_LicenseMenu.get();
    if (!pages) return;
    for (int i = 1; i <= 9; ++i) {
        GameObject* page = pages->findChild("Lic_" + std::to_string(i));
        if (!page) continue;
        page->setActive(i == currentLicenceShow);
        // Pages up to the player's licence lose their cover: with licence 3, pages 1 to 3 are
        // uncovered and page 4 is left as it was. The cover is removed only when its page is
        // viewed, and it is not put back here.
        if (i == currentLicenceShow && totalLicence >= currentLicenceShow)
            if (GameObject* cover = page->findChild("Background")) cover->setActive(false);
    }
}

// Stops at page 9 instead of wrapping round, as Clicked_PrevLicence stops at page 1.
void Controller_MainMenu::Clicked_NextLicence() {
    if (currentMenu != LICE_MENU) return;
    if (currentLicenceShow < 9) ++currentLicenceShow;
    ShowLicence();
}

void Controller_MainMenu::Clicked_PrevLicence() {
    if (currentMenu != LICE_MENU) return;
    if (currentLicenceShow > 1) --currentLicenceShow;
    ShowLicence();
}

void Controller_MainMenu::Clicked_Achieve(int n) {
    if (Label* detail = achievementDetail.get()) detail->setText(AchievementText(n));
}

// Leaves currentMenu alone, so closing the prompt returns to the page beneath it with no state to
// restore. The scroll bar is set to 0 so that an earlier reading position is not kept.
void Controller_MainMenu::OnPrivacyClick() {
    hideAds();
    setActive(PrivacyPolicyPromt, true);
    if (GameObject* bar = ResetScrollView.get())
        if (auto* scroll = bar->getComponent<ScrollBar>()) scroll->setValue(0);
}

void Controller_MainMenu::OnprivacyBackClick() {
    showAds();
    setActive(PrivacyPolicyPromt, false);
}

}  // namespace taxi
