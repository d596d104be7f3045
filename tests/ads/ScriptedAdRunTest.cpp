// A player's run as `taxi --headless --script`: through consent and the splash
// to the main menu, the rewarded-video button, the whole video, the claim.
// With taxi-services up the reward is stored; with them down the same taps
// show no ad and pay nothing, and the run goes on to its end.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "../web/ServicesProcess.h"
#include "AdStatics.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/ads_sdk/AdScreen.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/WebService.h"
#include "promo/BootController.h"
#include "promo/CrossPromotion.h"

namespace taxi::test {
namespace {

// The edge button at 1280 × 720 is at the right, half-way down; the claim
// button in the middle of the reward prompt.
constexpr const char* kWatchAndClaim =
    R"(1 tap UI Root/Panel_PrivacyPolicy/Draggable/LagPosition/DragTilt/Panel/Button_Ok
+1 tap UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Accept
+0.5 tap UI Root/DailyBonus/Panel/Button_Ok
+0.5 tap UI Root/Button_Start
+2 tap-at 1172 360
+18 tap-at 640 446
+1 quit
)";

struct Outcome {
    int storedMoney = 0;
    bool videoShown = false;
    bool finished = false;
};

Outcome play(const std::string& services, const std::filesystem::path& prefs) {
    resetAdStatics();
    BootController::ResetStatics();
    CrossPromotion::ResetStatics();
    AppOptions options;
    options.headless = true;
    options.prefs = prefs.string();
    options.services = services;
    Outcome out;
    {
        Runtime rt;
        rt.random().setSeed(1);  // the same daily bonus in both runs
        addPlatformServices(rt, options);
        registerScenes(rt);
        Script parsed = parseScript(kWatchAndClaim);
        EXPECT_FALSE(parsed.error);
        auto& player = rt.addService(std::make_unique<ScriptPlayer>(std::move(parsed.steps), true));
        rt.loadSceneImmediately(firstScene(rt));
        auto* web = rt.service<WebService>();
        for (int i = 0; i < 60 * 40 && !rt.quitRequested(); ++i) {
            web->pump(std::chrono::milliseconds(1));  // loopback answers keep up with the frames
            rt.frame(1.0f / 60);
            GameObject* screen = rt.find(AdScreen::kObjectName);
            if (screen && screen->getComponent<AdScreen>()->showingVideo()) out.videoShown = true;
        }
        out.finished = rt.quitRequested() && !player.error();
        if (player.error()) ADD_FAILURE() << "line " << player.error()->line << ": " << player.error()->reason;
        out.storedMoney = rt.service<SettingsStore>()->getInt("currentMoney");
        EXPECT_EQ(Controller_StaticValues::currentMoney, out.storedMoney);
        rt.clear();
    }
    resetAdStatics();
    return out;
}

TEST(ScriptedAdRun, WatchedVideoPaysWithTheServicesAndNothingWithoutThem) {
    if (!*TAXI_SERVICES_EXE) GTEST_SKIP() << "built without taxi-services";
    const auto dir = std::filesystem::temp_directory_path() / ("scripted-ads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Outcome up, down;
    {
        ServicesProcess services(TAXI_SERVICES_EXE);
        ASSERT_TRUE(services.running()) << services.output();
        up = play(services.url(), dir / "up.db");
    }
    down = play("http://127.0.0.1:9", dir / "down.db");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(up.finished);
    EXPECT_TRUE(up.videoShown);
    EXPECT_TRUE(down.finished);
    EXPECT_FALSE(down.videoShown);
    EXPECT_EQ(up.storedMoney, down.storedMoney + 350);
}

}  // namespace
}  // namespace taxi::test
