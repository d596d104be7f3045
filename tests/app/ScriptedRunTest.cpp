// From launch to the garage on a fresh settings file, played by a script
// through the game's own services and scenes, then a second launch on the
// same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "ads/AdAnalytics.h"
#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdsManager.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "hud/Controller_GUIController.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "promo/BootController.h"
#include "promo/CrossPromotion.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

// Each wait gives the game time to bring up what the next tap needs, since a tap on a missing,
// inactive or covered object ends the run with an error. The waits add up to 7 seconds, or 420
// frames, well inside the 1200 that launch allows.
constexpr const char* kToTheGarage = R"(# A first launch: the privacy policy, then the splash's own prompt.
1 tap UI Root/Panel_PrivacyPolicy/Draggable/LagPosition/DragTilt/Panel/Button_Ok
+1 tap UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Accept
+0.5 tap UI Root/DailyBonus/Panel/Button_Ok
+0.5 tap UI Root/Button_Start
# The main menu: turn to the sound option and switch it off.
+1 tap UI Root/MainMenu/Butons_MainMenu/Button_Next
+0.5 tap UI Root/MainMenu/Butons_MainMenu/Button_Current
# A swipe to the right turns back to play; play goes to the garage.
+0.5 swipe 300 40 900 40
+0.5 tap UI Root/MainMenu/Butons_MainMenu/Button_Current
+1.5 quit
)";

// Enter alone, from a fresh settings file: the consent pages, the splash's
// prompt, the daily bonus, the splash's start, PLAY, DRIVE, the tutorial's
// eight pages and PLAY, then the control options' OK.
std::string keyboardWalk() {
    std::string script = "# Enter alone, a key every 0.6 s.\n";
    for (int i = 0; i < 15; ++i) script += "+0.6 key enter\n";
    return script + "+1 quit\n";
}

// To the garage by touch; DRIVE; then the tutorial answers a key and a tap
// within two seconds, with the services down.
constexpr const char* kDriveOffline =
    R"(1 tap UI Root/Panel_PrivacyPolicy/Draggable/LagPosition/DragTilt/Panel/Button_Ok
+1 tap UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Accept
+0.5 tap UI Root/DailyBonus/Panel/Button_Ok
+0.5 tap UI Root/Button_Start
+1 tap UI Root/MainMenu/Butons_MainMenu/Button_Current
+2 tap UI Root/Background/Button_Exit
+1.5 key enter
+0.3 tap UI Root/Tutorial/Next
+0.1 quit
)";

void resetStatics() {
    Controller_StaticValues::ResetStatics();
    BootController::ResetStatics();
    AdEngine::ResetStatics();
    AdCoVideoAdCalling::ResetStatics();
    AdLoading::ResetStatics();
    AdUnits::AdsManager::ResetStatics();
    AdAnalytics::ResetStatics();
    CrossPromotion::ResetStatics();
}

class ScriptedRun : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scripted-run-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir);
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        std::filesystem::remove_all(dir);
    }

    /// One launch as `taxi --headless --script`: the scene it ends in.
    std::string launch(const char* script, const std::function<void(Runtime&)>& inspect = {}) {
        resetStatics();
        AppOptions options;
        options.headless = true;
        options.prefs = (dir / "settings.db").string();
        options.services = "http://127.0.0.1:9";  // nothing listens: the game plays offline
        Runtime rt;
        rt.random().setSeed(1);
        addPlatformServices(rt, options);
        registerScenes(rt);
        // Stands in for the garage when this build has none.
        if (!rt.hasScene("Scene_Garage"))
            rt.registerScene("Scene_Garage", [](Runtime& r) { r.createObject("Garage"); });
        Script parsed = parseScript(script);
        EXPECT_FALSE(parsed.error);
        auto& player = rt.addService(std::make_unique<ScriptPlayer>(std::move(parsed.steps), true));
        rt.loadSceneImmediately(firstScene(rt));
        for (int i = 0; i < 1200 && !rt.quitRequested(); ++i) rt.frame(1.0f / 60);
        EXPECT_TRUE(rt.quitRequested());
        if (player.error()) ADD_FAILURE() << "line " << player.error()->line << ": " << player.error()->reason;
        std::string scene = rt.activeScene();
        if (inspect) inspect(rt);
        rt.clear();
        return scene;
    }
};

TEST_F(ScriptedRun, FromAFreshStartThroughConsentAndTheMenuToTheGarage) {
    EXPECT_EQ(launch(kToTheGarage), "Scene_Garage");
    EXPECT_EQ(Controller_StaticValues::isSound, 0);
    EXPECT_TRUE(Controller_StaticValues::showTut);
    EXPECT_GE(Controller_StaticValues::currentMoney, 1200);  // 1000 and the day's bonus
    {
        Log log;
        auto prefs = SettingsStore::open(dir / "settings.db", log);
        EXPECT_EQ(prefs->getInt("isSound", -1), 0);
        EXPECT_EQ(prefs->getInt("FirstTimeEntry"), 1);
        EXPECT_EQ(prefs->getInt("PrivacyPolicy", -1), 0);
        EXPECT_EQ(prefs->getInt("currentMoney"), Controller_StaticValues::currentMoney);
        EXPECT_TRUE(prefs->hasKey("CurDate3"));
    }
    // A second launch the same day: straight to the splash, with no prompt and no bonus.
    EXPECT_EQ(launch("1 quit\n",
                     [](Runtime& rt) {
                         EXPECT_EQ(rt.find("UI Root/privacy_policy_prompt"), nullptr);
                         EXPECT_EQ(rt.find("UI Root/DailyBonus"), nullptr);
                         EXPECT_NE(rt.find("UI Root/Button_Start"), nullptr);
                     }),
              "Scene_Splash");
    EXPECT_EQ(Controller_StaticValues::isSound, 0);
}

TEST_F(ScriptedRun, TheKeyboardAloneReachesTheRoundFromAFreshStart) {
    EXPECT_EQ(launch(keyboardWalk().c_str()), "Scene_Game");
    EXPECT_EQ(Controller_StaticValues::currentGameState, Controller_StaticValues::GAME_PLAY);
    Log log;
    auto prefs = SettingsStore::open(dir / "settings.db", log);
    EXPECT_EQ(prefs->getInt("tutorialDone"), 1);  // read to the end: the next one offers SKIP
}

TEST_F(ScriptedRun, OfflineTheTutorialAnswersWithinTwoSecondsOfDrive) {
    EXPECT_EQ(launch(kDriveOffline,
                     [](Runtime& rt) {
                         auto* screen = rt.find("UI Root")->getComponent<Controller_GUIController>();
                         ASSERT_NE(screen, nullptr);
                         EXPECT_EQ(screen->currentTutorialScreen, 3);  // the key and the tap both turned a page
                         GameObject* loading = rt.findIncludingInactive("AdLoading/InterLoadingPrompt");
                         ASSERT_NE(loading, nullptr);
                         EXPECT_FALSE(loading->activeInHierarchy());
                     }),
              "Scene_Game");
}

}  // namespace
}  // namespace taxi
