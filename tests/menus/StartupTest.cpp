// Start-up: the privacy consent both ways, the splash prompt, the stored
// date format and the daily bonus on the first start of a day.
#include <string>

#include "content/StartScene.h"
#include "menus/BonusDate.h"
#include "menus/Controller_Splash.h"
#include "menus/Daily_Bonus_Controller.h"
#include "menus/MenuFixture.h"
#include "menus/PrivacyPolicy.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace taxi::test {
namespace {

// Follows the start-up path from the consent page through the splash to the main menu, then checks
// the stored date format and the daily bonus that depends on it. FirstTimeEntry and PrivacyPolicy
// in the settings decide which prompts appear, so tests write them beforehand to skip a step. The
// date tests need no scene and work on plain tick counts. The bonus tests load the splash again
// and again with a clock of their own, and the date that one load stores under CurDate3 decides
// what the next one offers.
constexpr const char* kPolicy = "UI Root/Panel_PrivacyPolicy/Draggable/LagPosition/DragTilt/Panel/";
constexpr const char* kRefused = "UI Root/Panel_PrivacyPolicyAccept/Panel/";

class Startup : public MenuFixture {
protected:
    // The base fixture does not register the start scene, so it is added here, before boot can
    // load it.
    Startup() { rt.registerScene("Scene_Start", buildStartScene); }
    // Two frames leave room for the start scene to move on by itself: with consent already stored,
    // the splash is the active scene when this returns.
    void boot() {
        rt.loadSceneImmediately("Scene_Start");
        frames(2);
    }
};

TEST_F(Startup, FirstStartAsksForConsentTheBoxRefusesAndOkAccepts) {
    boot();
    EXPECT_EQ(rt.activeScene(), "Scene_Start");
    EXPECT_TRUE(active("UI Root/Panel_PrivacyPolicy"));
    EXPECT_FALSE(active("UI Root/Panel_PrivacyPolicyAccept"));
    // The box ticks a refusal, so an untouched box means acceptance. The first tap sets the mark,
    // and the second one further down clears it.
    tap(std::string(kPolicy) + "CheckBox");
    EXPECT_EQ(rt.find((std::string(kPolicy) + "CheckBox").c_str())->getComponent<Sprite>()->spriteName(), "check_bar");
    tap(std::string(kPolicy) + "Button_Ok");
    EXPECT_FALSE(active("UI Root/Panel_PrivacyPolicy"));
    EXPECT_TRUE(active("UI Root/Panel_PrivacyPolicyAccept"));
    // A refusal writes nothing at all, so the next start would ask again.
    EXPECT_FALSE(prefs->hasKey("FirstTimeEntry"));
    tap(std::string(kRefused) + "Button_Back");
    EXPECT_TRUE(active("UI Root/Panel_PrivacyPolicy"));
    // The mark is still set after coming back from the refusal page, so a single tap is enough to
    // accept.
    tap(std::string(kPolicy) + "CheckBox");
    tap(std::string(kPolicy) + "Button_Ok");
    EXPECT_EQ(prefs->getInt("FirstTimeEntry"), 1);
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
}

TEST_F(Startup, RefusingAndLeavingQuitsWithoutStoringConsent) {
    boot();
    tap(std::string(kPolicy) + "CheckBox");
    tap(std::string(kPolicy) + "Button_Ok");
    tap(std::string(kRefused) + "Button_Exit");
    // Quitting is only recorded as a request, so the test can go on and look at the settings
    // afterwards.
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_FALSE(prefs->hasKey("FirstTimeEntry"));
}

TEST_F(Startup, LaterStartsGoStraightToTheSplashWhichAsksUntilAcceptedOnce) {
    prefs->setInt("FirstTimeEntry", 1);
    boot();
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
    frames(1);
    EXPECT_TRUE(active("UI Root/privacy_policy_prompt"));
    tap("UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Accept");
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    // Acceptance is stored as 0, so the default has to be something else to show that the key was
    // written.
    EXPECT_EQ(prefs->getInt("PrivacyPolicy", -1), 0);
    // The second load on the same day finds the acceptance and the bonus date already stored, so
    // nothing lies over the start button tapped below.
    rt.loadSceneImmediately("Scene_Splash");
    frames(1);
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    tap("UI Root/Button_Start");
    EXPECT_EQ(rt.activeScene(), "Scene_MainMenu");
}

TEST_F(Startup, EnterAnswersConsentThenTheSplashPromptTheBonusAndStart) {
    boot();
    key(Key::Tab);  // to the box: Enter ticks "I do not accept"
    key(Key::Enter);
    // Two more steps take the focus from the box to the Ok button, and Enter there confirms the
    // refusal.
    key(Key::Tab);
    key(Key::Tab);
    key(Key::Enter);
    EXPECT_TRUE(active("UI Root/Panel_PrivacyPolicyAccept"));
    key(Key::Escape);  // back to the policy
    EXPECT_TRUE(active("UI Root/Panel_PrivacyPolicy"));
    tap(std::string(kPolicy) + "CheckBox");  // accepting again
    // With the box cleared, Enter accepts without any Tab before it.
    key(Key::Enter);
    frames(2);
    ASSERT_EQ(rt.activeScene(), "Scene_Splash");
    frames(1);
    ASSERT_TRUE(active("UI Root/privacy_policy_prompt"));
    // Prompt and bonus are open together, so the presses below show the order in which they take
    // Enter.
    ASSERT_TRUE(active("UI Root/DailyBonus"));
    key(Key::Enter);  // the prompt over the bonus first
    EXPECT_FALSE(active("UI Root/privacy_policy_prompt"));
    EXPECT_TRUE(active("UI Root/DailyBonus"));
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
    key(Key::Enter);
    EXPECT_FALSE(active("UI Root/DailyBonus"));
    // Closing the bonus must not also press the start button beneath it. That takes a third Enter.
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
    key(Key::Enter);
    frames(2);
    EXPECT_EQ(rt.activeScene(), "Scene_MainMenu");
}

TEST_F(Startup, BootComponentLivesOnAndAsksTheHostAtStartUp) {
    prefs->setInt("FirstTimeEntry", 1);
    boot();
    rt.loadSceneImmediately("Scene_MainMenu");
    frames(1);
    // Looked up only after the start scene has given way to the splash and then the menu, so the
    // object must have outlived both changes.
    GameObject* boot = rt.find("zantorix_engine");
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(BootController::AppID, "5009");
    EXPECT_NE(BootController::ads_skin, nullptr);
}

// ---- the stored date ---------------------------------------------------------

TEST(BonusDate, StoresLocalTimeAsUtcTicksWithTheLocalKind) {
    // 2024-03-01 12:00 at UTC+2: 10:00 UTC.
    const LocalMoment noon = localMoment(1709294400 - 2 * 3600 + 2 * 3600, 2 * 3600);
    const std::string stored = EncodeLocalDate(noon);
    const std::int64_t value = std::stoll(stored);
    EXPECT_LT(value, 0);  // the kind bits make it negative
    // Seen as unsigned, the top two bits hold the kind and the lower 62 the ticks. Kind 2 is
    // binary 10, which sets the sign bit and makes the signed number negative.
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    EXPECT_EQ(bits >> 62, 2u);
    // The mask keeps the lower 62 bits, which must be the local ticks less the two-hour offset.
    EXPECT_EQ(static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1)),
              noon.localTicks - 2 * 3600 * kTicksPerSecond);
    EXPECT_EQ(DecodeLocalDate(stored, noon.offsetTicks), noon.localTicks);
    // Read back under another offset, the same moment shows in the new local time.
    EXPECT_EQ(DecodeLocalDate(stored, 0), noon.localTicks - 2 * 3600 * kTicksPerSecond);
    // The whole text must be one integer that fits 64 bits. A plain std::stoll would take "12x",
    // "1.5" and " 12" by reading only part of the text or skipping the space, and the row of
    // twenty nines overflows.
    for (const char* bad : {"", "12x", "x", "1.5", "99999999999999999999", " 12"})
        EXPECT_FALSE(DecodeLocalDate(bad, 0)) << bad;
}

TEST(BonusDate, CountsCalendarDaysNotHours) {
    const std::int64_t h = 3600 * kTicksPerSecond;
    const std::int64_t day = localMoment(1709251200, 0).localTicks;  // a local midnight
    struct Case {
        std::int64_t from, to, days;
    };
    // h / 60 is one minute. Two minutes across midnight count as 1 day, and twelve hours within
    // one day as 0. In the third case 26 hours, from 23:00 to 01:00, pass two midnights and give
    // 2.
    const Case cases[] = {{day - h / 60, day + h / 60, 1},  // 23:59 to 00:01
                          {day + 8 * h, day + 20 * h, 0},
                          {day + 23 * h, day + 49 * h, 2},
                          {day + 30 * h, day + 2 * h, -1}};  // a clock set back
    for (const Case& c : cases) EXPECT_EQ(DaysBetween(c.from, c.to), c.days);
}

// ---- the daily bonus -----------------------------------------------------------

class DailyBonus : public MenuFixture {
protected:
    // Tests move this value between starts. The offset of 3600 s makes the first local time 13:00.
    LocalMoment now = localMoment(1709294400, 3600);
    /// One start of the splash at `now`, one frame in.
    Daily_Bonus_Controller& start() {
        rt.loadSceneImmediately("Scene_Splash");
        auto* bonus = rt.find("UI Root")->getComponent<Daily_Bonus_Controller>();
        // Has to be set between the load and the first frame, because the bonus is decided in that
        // frame. The lambda reads the member when called, and it is set anew on every start
        // because each load builds a new component.
        bonus->clock = [this] { return now; };
        frames(1);
        return *bonus;
    }
    bool offered() { return active("UI Root/DailyBonus"); }
};

TEST_F(DailyBonus, OfferedOnTheFirstStartOfEachDayOnly) {
    rt.loadSceneImmediately("Scene_Engine");
    const std::int64_t h = 3600 * kTicksPerSecond;
    // Use the reference only until the next start, which builds the scene again.
    Daily_Bonus_Controller& first = start();
    EXPECT_TRUE(offered());
    EXPECT_GE(first.bonusCoin, 200);
    EXPECT_LE(first.bonusCoin, 500);
    EXPECT_EQ(rt.find("UI Root/DailyBonus/Panel/Label")->getComponent<Label>()->text(),
              std::to_string(first.bonusCoin) + " Coins");
    // The date is stored as soon as the bonus is offered, without waiting for the button.
    EXPECT_EQ(prefs->getString("CurDate3"), EncodeLocalDate(now));
    struct Step {
        std::int64_t advance;
        bool offered;
    };
    // now is 13:00 local: later that day, just after midnight, the same night, two days on.
    const Step steps[] = {{7 * h, false}, {4 * h + h / 60, true}, {5 * h, false}, {48 * h, true}, {-72 * h, false}};
    // From 13:00 the clock goes to 20:00, to 00:01 and 05:01 the next day, to 05:01 two days
    // later, and then 72 hours back to the first day.
    for (const Step& s : steps) {
        now.localTicks += s.advance;
        start();
        EXPECT_EQ(offered(), s.offered) << s.advance / h;
        // The date is rewritten on every start, offered or not, and also when the clock has gone
        // back.
        EXPECT_EQ(prefs->getString("CurDate3"), EncodeLocalDate(now));
    }
}

TEST_F(DailyBonus, TakingItAddsToTheStoredMoney) {
    rt.loadSceneImmediately("Scene_Engine");
    // Written after the engine scene has loaded, so a total of 1350 shows that the stored amount
    // is read later than that.
    prefs->setInt("currentMoney", 1000);
    prefs->setInt("PrivacyPolicy", 0);  // the splash prompt would cover the panel
    Daily_Bonus_Controller& bonus = start();
    // Replaces the drawn amount with a fixed one, so the sum is known: 1000 + 350.
    bonus.bonusCoin = 350;
    tap("UI Root/DailyBonus/Panel/Button_Ok");
    EXPECT_EQ(prefs->getInt("currentMoney"), 1350);
    EXPECT_EQ(S::currentMoney, 1350);
    EXPECT_FALSE(offered());
}

TEST_F(DailyBonus, AnUnreadableDateGivesNothingAndIsReplaced) {
    // A missing date earns a bonus, as the first start above shows, but an unreadable one does
    // not. It is replaced at once, so counting can resume from today.
    prefs->setString("CurDate3", "yesterday");
    start();
    EXPECT_FALSE(offered());
    EXPECT_EQ(prefs->getString("CurDate3"), EncodeLocalDate(now));
}

}  // namespace
}  // namespace taxi::test
