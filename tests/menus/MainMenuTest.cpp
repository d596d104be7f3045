// The main menu: carousel arithmetic and swipes, each menu state's handlers
// in and out of their state, licence pages, sound, the back key and play.
#include <array>
#include <string>

#include "ads/AdCoVideoAdCalling.h"
#include "content/GameScreenArt.h"
#include "menus/Controller_AchieManager.h"
#include "menus/MenuFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi::test {
namespace {

using Menu = Controller_MainMenu;

// Drives the real menu scene, either through the fixture's injected taps, swipes and keys or by
// calling the controller's handlers directly, then reads back its fields, object activity, sprite
// names, label texts and stored settings. The carousel is seen from two sides: as three option
// numbers on the controller and as the sprites drawn on its buttons. Steps inside a test build on
// each other, because the menu state, the current option and the sound setting stay as the
// previous step left them. Settings and static values that the menu should start with are
// therefore written before openMenu.
struct Carousel {
    int prev, current, next;
    friend bool operator==(const Carousel&, const Carousel&) = default;
};
Carousel carousel(const Menu& m) { return {m.prevOptionButton, m.currentOptionButton, m.nextOptionButton}; }
std::string spriteOf(const Runtime& rt, const char* button) {
    return rt.find((std::string("UI Root/MainMenu/Butons_MainMenu/") + button).c_str())
        ->getComponent<Sprite>()
        ->spriteName();
}

class MainMenu : public MenuFixture {};

TEST_F(MainMenu, CarouselTurnsThroughPlaySoundAchievementsLicencesHelpButNeverAbout) {
    Menu& m = openMenu();
    // The options on the ring are 2 to 6. The menu opens on 2, so the previous one is already
    // reached by wrapping to 6.
    EXPECT_EQ(carousel(m), (Carousel{6, 2, 3}));
    EXPECT_EQ(spriteOf(rt, "Button_Current"), "play");
    EXPECT_EQ(spriteOf(rt, "Button_Prev"), "Help");
    EXPECT_EQ(spriteOf(rt, "Button_Next"), "Sound On");
    // Five steps make one full turn. The wrap shows first in the next slot, where 6 is followed by
    // 2, and the last entry equals the opening position, so the backward run starts from there.
    const std::array<Carousel, 5> forward = {{{2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 2}, {6, 2, 3}}};
    for (const Carousel& expected : forward) {
        m.Clicked_Next();
        EXPECT_EQ(carousel(m), expected);
    }
    // The first step back already wraps, from 2 to 6. The run ends at 2 again, which the caption
    // check below relies on: one more step must give option 3.
    const std::array<Carousel, 5> back = {{{5, 6, 2}, {4, 5, 6}, {3, 4, 5}, {2, 3, 4}, {6, 2, 3}}};
    for (const Carousel& expected : back) {
        m.Clicked_Prev();
        EXPECT_EQ(carousel(m), expected);
        // Option 1 is the one left off the ring, so it must not turn up in the side slots either.
        for (int shown : {expected.prev, expected.current, expected.next}) EXPECT_NE(shown, 1);
    }
    // One caption under the current button, the one of its option.
    m.Clicked_Next();
    // The caption objects all stay findable and only their Sprite is switched, so the enabled flag
    // is read instead of the object's activity. Detail_1 exists as well, although option 1 is
    // never current here.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(rt.find(("UI Root/MainMenu/Butons_MainMenu/Button_Current/Detail_" + std::to_string(i)).c_str())
                      ->getComponent<Sprite>()
                      ->enabled(),
                  i == 3)
            << i;
}

TEST_F(MainMenu, TheArrowsBesideTheNeighboursTurnTheCarousel) {
    Menu& m = openMenu();
    const std::string buttons = "UI Root/MainMenu/Butons_MainMenu/";
    // The tap goes through injected input and three frames, so this covers the hit areas and the
    // wiring of the arrows, which direct calls to the handlers skip.
    tap(buttons + "Button_Next/Arrow");
    EXPECT_EQ(carousel(m), (Carousel{2, 3, 4}));
    EXPECT_EQ(spriteOf(rt, "Button_Current"), "Sound On");
    tap(buttons + "Button_Next/Arrow");
    EXPECT_EQ(carousel(m), (Carousel{3, 4, 5}));
    // Three steps back from 4 pass 3 and 2 and then wrap to 6, so the touch route crosses the end
    // of the ring too.
    tap(buttons + "Button_Prev/Arrow");
    tap(buttons + "Button_Prev/Arrow");
    tap(buttons + "Button_Prev/Arrow");
    EXPECT_EQ(carousel(m), (Carousel{5, 6, 2}));
    EXPECT_EQ(spriteOf(rt, "Button_Current"), "Help");
}

// Prompts that open over other text hide it: their cards are drawn from a
// sprite with no see-through pixel at its middle.
TEST_F(MainMenu, PromptCardsOverOtherTextAreOpaque) {
    // The fixture runs without a renderer, so opacity is judged from the atlas texture's own
    // pixels, not from a drawn frame.
    const auto atlas = gameScreenAtlas(nullptr);
    // A lambda that returns bool cannot use the ASSERT macros, which return nothing. Each lookup
    // therefore records its failure with EXPECT and passes null on, until the missing sprite info
    // ends the check with false.
    auto opaque = [&](const std::string& path) {
        // The panels may sit on closed pages, as Lic_2 does before the licence menu is opened, so
        // the search has to include inactive objects.
        GameObject* o = rt.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        const Sprite* s = o ? o->getComponent<Sprite>() : nullptr;
        const SpriteInfo* info = s ? atlas->find(s->spriteName()) : nullptr;
        EXPECT_NE(info, nullptr) << path;
        if (!info) return false;
        const Texture& t = *atlas->texture();
        // The uv rectangle is in fractions of the texture, so its centre times the size gives a
        // pixel: 0.25 across a width of 512 is column 128.
        const Vec2 mid = info->uv.center() * Vec2(static_cast<float>(t.width()), static_cast<float>(t.height()));
        return t.pixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).a >= 1.0f;
    };
    rt.loadSceneImmediately("Scene_Engine");
    rt.loadSceneImmediately("Scene_Splash");
    frames(1);
    for (const char* path :
         {"UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel", "UI Root/DailyBonus/Panel"})
        EXPECT_TRUE(opaque(path)) << path;
    openMenu();
    // The splash and the menu each have a privacy prompt under this same path, so it is checked
    // once per scene.
    for (const char* path : {"UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel",
                             "UI Root/LicenseMenu/Lic_2/Background/Panel"})
        EXPECT_TRUE(opaque(path)) << path;
}

TEST_F(MainMenu, SwipesLongerThanATenthOfTheScreenTurnTheCarousel) {
    Menu& m = openMenu();
    // 128 is a tenth of the fixture's 1280-pixel width. The cases below are built around this
    // number, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(m.touchThreshhold_X, 128);
    struct Case {
        float dx, dy;
        int current;
    };
    // The cases run in order on one menu, each starting from the option the last one left. Exactly
    // 128 either way does nothing, while -129 moves on from 2 to 3. Then 129 goes back to 2, and
    // once more to 6. A vertical drag and a short one leave 6 alone. The long drag of -600 still
    // counts as a single step, from 6 to 2.
    const Case cases[] = {{-128, 0, 2}, {128, 0, 2}, {-129, 0, 3}, {129, 0, 2},
                          {129, 0, 6},  {0, 300, 6}, {-40, 0, 6},  {-600, 0, 2}};
    for (const Case& c : cases) {
        swipe(c.dx, c.dy);
        EXPECT_EQ(m.currentOptionButton, c.current) << c.dx << "," << c.dy;
    }
    // Swipes turn it in any menu state; the side buttons only at the menu itself.
    m.Clicked_Help();
    // The swipe moves from 2 to 3 while the help page is open. The refused Clicked_Next after it
    // must then leave 3, not 4.
    swipe(-300);
    EXPECT_EQ(m.currentOptionButton, 3);
    m.Clicked_Next();
    EXPECT_EQ(m.currentOptionButton, 3);
}

TEST_F(MainMenu, HandlersActOnlyInTheirOwnMenuState) {
    Menu& m = openMenu();
    struct Case {
        const char* name;
        void (Menu::*open)();  // reaches the state, from the main menu
        const char* page;
        Menu::byte state;
        void (Menu::*close)();
        // The back handler of a different page, which must leave this one open. Over the four
        // cases each page's back handler is tried once in a state that is not its own.
        void (Menu::*wrongClose)();
    };
    const Case cases[] = {
        {"about", &Menu::Clicked_About, "UI Root/AboutMenu", Menu::ABOUT_MENU, &Menu::Clicked_Back_AboutMenu,
         &Menu::Clicked_Back_HelpMenu},
        {"help", &Menu::Clicked_Help, "UI Root/HelpMenu", Menu::HELP_MENU, &Menu::Clicked_Back_HelpMenu,
         &Menu::Clicked_Back_LiceMenu},
        {"achievements", &Menu::Clicked_Achievement, "UI Root/Achievment", Menu::ACHI_MENU,
         &Menu::Clicked_Back_AchieMenu, &Menu::Clicked_Back_AboutMenu},
        {"licences", &Menu::Clicked_License, "UI Root/LicenseMenu", Menu::LICE_MENU, &Menu::Clicked_Back_LiceMenu,
         &Menu::Clicked_Back_AchieMenu},
    };
    // Every round must end at the main menu, since the open handlers act only from there and the
    // next case begins with one.
    for (const Case& c : cases) {
        (m.*c.open)();
        EXPECT_EQ(m.currentMenu, c.state) << c.name;
        EXPECT_TRUE(active(c.page)) << c.name;
        EXPECT_FALSE(active("UI Root/MainMenu")) << c.name;
        // Out of the main menu nothing else opens and the carousel stays.
        for (auto other :
             {&Menu::Clicked_About, &Menu::Clicked_Help, &Menu::Clicked_Achievement, &Menu::Clicked_License,
              &Menu::Clicked_Play, &Menu::Clicked_CurrentButton, &Menu::Clicked_Next})
            (m.*other)();
        // Clicked_Play is among the calls above, so an unchanged state also shows that no loading
        // has begun.
        EXPECT_EQ(m.currentMenu, c.state) << c.name;
        // 2 is the option the menu opened with. Clicked_Next was called above and would have made
        // it 3.
        EXPECT_EQ(m.currentOptionButton, 2) << c.name;
        (m.*c.wrongClose)();
        EXPECT_EQ(m.currentMenu, c.state) << c.name;
        (m.*c.close)();
        EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU) << c.name;
        EXPECT_FALSE(active(c.page)) << c.name;
        EXPECT_TRUE(active("UI Root/MainMenu")) << c.name;
        // The generic back button closes whichever page is open.
        (m.*c.open)();
        // Opening the page a second time also shows that its own back handler left the menu ready
        // for use again.
        m.Clicked_Back();
        EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU) << c.name;
    }
    // Paging licences needs the licence pages.
    m.Clicked_NextLicence();
    // The menu is back at its main page here, so the call is refused and the first licence stays
    // selected.
    EXPECT_EQ(m.currentLicenceShow, 1);
}

TEST_F(MainMenu, LicencePagesStopAtTheEndsAndShowTheEarnedOnesUncovered) {
    Menu& m = openMenu();
    // The count is written straight into the component before the page opens. With 3 earned,
    // licences 1 to 3 lose their cover and 4 to 9 keep it.
    rt.find("Controller_AchieManager")->getComponent<Controller_AchieManager>()->totalLicence = 3;
    m.Clicked_License();
    // Already on the first page, so paging back stays at 1 and does not wrap to 9.
    m.Clicked_PrevLicence();
    EXPECT_EQ(m.currentLicenceShow, 1);
    for (int page = 1; page <= 9; ++page) {
        const std::string lic = "UI Root/LicenseMenu/Lic_" + std::to_string(page);
        EXPECT_EQ(m.currentLicenceShow, page);
        for (int other = 1; other <= 9; ++other)
            EXPECT_EQ(active("UI Root/LicenseMenu/Lic_" + std::to_string(other)), other == page);
        // Activity is taken through the whole hierarchy, so a cover counts only while its own page
        // is shown. That is why just the current page's cover is looked at in each round.
        EXPECT_EQ(active(lic + "/Background"), page > 3) << page;
        // In the last round this is called on page 9 and must stay there, which the check after
        // the loop confirms.
        m.Clicked_NextLicence();
    }
    EXPECT_EQ(m.currentLicenceShow, 9);
}

TEST_F(MainMenu, LockedLicencesSayWhatEarnsThemWithTheBadgesTotals) {
    openMenu();
    // A sample of three covers. The number in brackets is the total the badge asks for, so a
    // changed badge total has to show up in these texts too.
    const std::array<std::pair<int, const char*>, 3> covers{{
        {2, "Unlock LITTLE WRECKER (5 crashes)"},
        {4, "Unlock ROAD SLAMMER (10 crashes)"},
        {8, "Unlock PEOPLES' CHOICE (250 drops)"},
    }};
    for (const auto& [licence, text] : covers) {
        const std::string path = "UI Root/LicenseMenu/Lic_" + std::to_string(licence) + "/Background/Needs";
        // The licence menu is never opened in this test, so the labels are inactive and an
        // ordinary find could miss them.
        GameObject* needs = rt.findIncludingInactive(path);
        ASSERT_NE(needs, nullptr) << path;
        EXPECT_EQ(needs->getComponent<Label>()->text(), text);
    }
}

TEST_F(MainMenu, AchievementsPageExplainsEachBadgeAndUncoversTheUnlockedOnes) {
    // Both values are stored before the menu loads. A distance value of 2 opens badges 1 and 2,
    // and a crash value of 0 opens none.
    prefs->setInt("achie_OpenCrash", 0);
    prefs->setInt("achie_OpenDistance", 2);
    Menu& m = openMenu();
    m.Clicked_Achievement();
    // Looks the label up and reads it at every call, so the same lambda gives the new text after
    // each press.
    const auto detail = [&] { return rt.find("UI Root/Achievment/Detail")->getComponent<Label>()->text(); };
    EXPECT_EQ(detail(), "Press Any Achievment to see details. ");
    // Distance steps 1 and 2, and the first engine: the stock one every player owns.
    for (int badge = 1; badge <= 16; ++badge)
        EXPECT_EQ(active("UI Root/Achievment/Achi_" + std::to_string(badge) + "/isLocked"), badge > 2 && badge != 13)
            << badge;
    // Badge 12 is still locked, as the loop above has shown, and explains itself all the same. It
    // is reached by touch, badge 9 by its handler.
    tap("UI Root/Achievment/Achi_12");
    EXPECT_EQ(detail(), "DOWNTOWN CHAUFFEUR - Make 1000 Successful Customer Drop.");
    m.Clicked_Achieve_9();
    EXPECT_EQ(detail(), "FIRST MEAT - Make 10 Successful Customer Drop.");
}

TEST_F(MainMenu, SoundSwitchesTheMusicAndIsStored) {
    Menu& m = openMenu();
    // The steps below toggle the sound, so their expected values hold only if it starts switched
    // on.
    ASSERT_EQ(S::isSound, 1);
    AudioSource& music = *rt.find("Controller_StaticValues")->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(music.volume(), 0.4f);
    m.Clicked_Next();  // sound is the current option
    tap("UI Root/MainMenu/Butons_MainMenu/Button_Current");
    EXPECT_EQ(S::isSound, 0);
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(prefs->getInt("isSound", -1), 0);
    // Switching off both mutes the source and stops it from playing.
    EXPECT_TRUE(music.mute());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(spriteOf(rt, "Button_Current"), "no-sound");
    // Calling the handler directly flips the setting back, the same switch that the tap on the
    // current button made.
    m.Clicked_Sound();
    EXPECT_EQ(prefs->getInt("isSound", -1), 1);
    EXPECT_FALSE(music.mute());
    EXPECT_EQ(spriteOf(rt, "Button_Current"), "Sound On");
}

TEST_F(MainMenu, BackKeyRaisesTheExitPromptAndASecondOneBringsTheMenuBack) {
    Menu& m = openMenu();
    pressBack();
    EXPECT_EQ(m.currentMenu, Menu::EXIT_MENU);
    EXPECT_FALSE(active("UI Root/MainMenu"));
    EXPECT_TRUE(BootController::is_show_prompt);
    pressBack();
    EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
    EXPECT_FALSE(BootController::is_show_prompt);
    EXPECT_FALSE(BootController::is_active_menu);  // taken by the menu
    EXPECT_TRUE(active("UI Root/MainMenu"));
    // The back key closes a page, and first of all the privacy prompt over it.
    m.Clicked_Help();
    m.OnPrivacyClick();
    // The prompt lies over the help page without changing currentMenu. The first press closes only
    // the prompt and leaves HELP_MENU, and the second closes the page.
    pressBack();
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    EXPECT_EQ(m.currentMenu, Menu::HELP_MENU);
    pressBack();
    EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
}

TEST_F(MainMenu, PlayShowsTheLoadingPageAndAsksForTheGarageHalfASecondLater) {
    Menu& m = openMenu();
    // Cleared first, so that the true found after the tap can only come from choosing play.
    S::showTut = false;
    tap("UI Root/MainMenu/Butons_MainMenu/Button_Current");
    EXPECT_EQ(m.currentMenu, Menu::LOAD_MENU);
    EXPECT_TRUE(S::showTut);
    EXPECT_TRUE(active("UI Root/LoadingMenu"));
    EXPECT_FALSE(active("UI Root/MainMenu"));
    // While loading, the side button, the current button and the back key must all be ignored, or
    // the pending scene change could be disturbed.
    m.Clicked_Next();
    m.Clicked_CurrentButton();
    pressBack();
    EXPECT_EQ(m.currentMenu, Menu::LOAD_MENU);
    EXPECT_EQ(m.currentOptionButton, 2);
    // Two frames left over from the tap, two from pressBack and these 22 make 26, and 26/60 is
    // 0.433 s. Six more make 32/60, or 0.533 s, so the half second falls between the two checks.
    frames(22);  // 0.43 s since the click
    EXPECT_EQ(rt.activeScene(), "Scene_MainMenu");
    frames(6);
    EXPECT_EQ(rt.activeScene(), "Scene_Garage");
}

TEST_F(MainMenu, TheVideoOfferGoesWhileThePrivacyPromptIsOpenAndComesBackAfter) {
    // Set before the menu opens so that the offer is there from the start. The value is static and
    // would outlast this test.
    AdCoVideoAdCalling::is_reward_btn = true;
    Menu& m = openMenu();
    frames(1);
    const std::string offer = "UI Root/MainMenu/VideoOffer/AdCoButton";
    EXPECT_TRUE(active(offer));
    tap("UI Root/MainMenu/BottomLeft/Button_Privacy");
    EXPECT_TRUE(active("UI Root/privacy_policy_prompt"));
    EXPECT_FALSE(active(offer));
    tap("UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Back");
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    EXPECT_TRUE(active(offer));
    // The back key closes it the same way.
    m.OnPrivacyClick();
    // The prompt was opened by a direct call, outside any frame, so one frame has to run before
    // the offer reacts to it.
    frames(1);
    EXPECT_FALSE(active(offer));
    pressBack();
    EXPECT_TRUE(active(offer));
    // The press was used up by the prompt and did not go on to raise the exit prompt.
    EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
    // The fixture's destructor resets the static values and the boot controller but not this
    // class, so the test has to clear it for the tests that follow.
    AdCoVideoAdCalling::ResetStatics();
}

TEST_F(MainMenu, KeysMoveAlongTheButtonsEnterChoosesAndEscapeStaysWithTheMenuOnce) {
    Menu& m = openMenu();
    S::isSound = 1;
    key(Key::Right);  // from the middle to the next button
    key(Key::Enter);
    EXPECT_EQ(m.currentOptionButton, 3);
    // Focus stayed on the next button after Enter, so one step left is needed to reach the middle
    // one.
    key(Key::Left);
    key(Key::Enter);  // the middle one now shows sound
    EXPECT_EQ(S::isSound, 0);
    // The privacy prompt over the menu takes Enter alone.
    m.OnPrivacyClick();
    frames(1);
    key(Key::Enter);
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    // Sound is still the option under the prompt, so an Enter that fell through would have
    // switched it back to 1.
    EXPECT_EQ(S::isSound, 0);
    EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
    // A page: Enter is its back button; Escape closes it and does not go on to the exit prompt.
    for (Key k : {Key::Enter, Key::Escape}) {
        m.Clicked_Help();
        frames(1);
        key(k);
        EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
        EXPECT_FALSE(BootController::is_show_prompt);
        EXPECT_FALSE(active("UI Root/HelpMenu"));
    }
    key(Key::Escape);
    EXPECT_EQ(m.currentMenu, Menu::EXIT_MENU);
    key(Key::Escape);
    EXPECT_EQ(m.currentMenu, Menu::MAIN_MENU);
    // Back at the menu the focus starts again from the middle button: Enter plays it.
    key(Key::Right);
    key(Key::Left);
    key(Key::Enter);
    // Still 3, so Enter reached neither neighbour, and the sound going from 0 to 1 shows that it
    // pressed the middle button.
    EXPECT_EQ(m.currentOptionButton, 3);
    EXPECT_EQ(S::isSound, 1);
}

}  // namespace
}  // namespace taxi::test
