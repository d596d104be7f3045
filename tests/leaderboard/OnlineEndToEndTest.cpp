// End to end against the real taxi-services, driven through the screens
// with taps and typed text: a score submitted from Scene_SubmitScore shows
// ranked in Scene_Leaderboard with its name, icon and stars (rendered
// offscreen; TAXI_ONLINE_SHOTS=<folder> writes the pictures), and a tap on
// the promotion corner's picture opens the feed's link in a recording browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../web/FrameDriver.h"
#include "../web/LiveServicesTest.h"
#include "content/CrossPromotionCorner.h"
#include "content/LeaderboardScene.h"
#include "content/SpriteArt.h"
#include "content/SubmitScoreScene.h"
#include "leaderboard/ScoreUI.h"
#include "leaderboard/SubmitScoreUI.h"
#include "platform/core/LaunchOptions.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "platform/web/DeviceInfo.h"
#include "promo/Controller_CrossPromotion.h"
#include "promo/CrossPromotion.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {
namespace {

// Plays the submit-score, leaderboard and promotion-corner screens against running taxi-services,
// acting through taps and typed text. The fixture registers the platform services on the driver's
// runtime, addUi() adds the widget layer, and each test loads a scene and steps frames until a
// network flag is set. Those steps must keep their order, as the UI services are built on what
// SetUp() registered. The size below is shared by the screen, the offscreen renderer and the
// conversion of taps to pixels, which have to agree.
constexpr int kWidth = 960, kHeight = 540;

class OnlineEndToEnd : public LiveServicesTest {
protected:
    void SetUp() override {
        LiveServicesTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before `services` is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // These statics outlive a test and its runtime; they are reset here and again in
        // TearDown() so that no test sees another's score or feed.
        Controller_StaticValues::ResetStatics();
        CrossPromotion::ResetStatics();
        Runtime& rt = driver.runtime;
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        auto launch = std::make_unique<LaunchOptions>();
        // The live server's address enters the runtime here, through the launch options.
        launch->servicesUrl = services->url();
        rt.addService(std::move(launch));
        // Built on the settings, so those must be registered first.
        device = &rt.addService(std::make_unique<DeviceInfo>(*prefs, rt.log(), "Taxi"));
        browser = &rt.addService(Browser::recording(rt.log()));
        rt.addService(std::make_unique<Screen>(kWidth, kHeight));
        input = &rt.addService(std::make_unique<Input>(false));
    }
    void TearDown() override {
        Controller_StaticValues::ResetStatics();
        CrossPromotion::ResetStatics();
    }

    /// The widget services; with `render`, an offscreen renderer that keeps every frame.
    void addUi(bool render) {
        Runtime& rt = driver.runtime;
        if (render) {
            RendererOptions options;
            options.window.offscreen = true;
            options.window.width = kWidth;
            options.window.height = kHeight;
            // Without a renderer the pointer stays null: the widgets are still built, and shoot()
            // writes nothing.
            if (auto made = Renderer::create(options, rt.log())) {
                renderer = &rt.addService(std::move(made));
                renderer->setCaptureFrames(true);
            }
        }
        auto& ui = rt.addService(std::make_unique<UiSystem>(rt, renderer));
        if (ui.font()->valid()) ui.setAtlas(buildSpriteArt(*ui.font(), *ui.boldFont()));
        rt.addService(std::make_unique<Gui>(ui, renderer));
        // Registering only names the builders; a scene's objects appear when a test loads it.
        rt.registerScene(kSubmitScoreScene, buildSubmitScoreScene);
        rt.registerScene(kLeaderboardScene, buildLeaderboardScene);
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) driver.runtime.frame(dt);
    }
    // Inactive objects are found too, so a test can check activeSelf() on one that is switched
    // off.
    GameObject& object(std::string_view name) const {
        GameObject* o = driver.runtime.findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Taps the widget's centre, converted from UI units to pixels. Two frames are needed because
    // an injected tap presses on the first and releases on the second.
    void tap(std::string_view name) {
        const Vec3 p = object(name).transform().position();
        const UiRoot* root = driver.runtime.find("UI Root")->getComponent<UiRoot>();
        input->injectTap(root->uiToScreen({p.x, p.y}, kWidth, kHeight));
        frames(2);
    }
    std::string text(std::string_view name) const { return object(name).getComponent<Label>()->text(); }
    std::string sprite(std::string_view name) const { return object(name).getComponent<Sprite>()->spriteName(); }
    // Does nothing unless there is a renderer and TAXI_ONLINE_SHOTS is set, so the pictures are
    // optional and the checks run either way.
    void shoot(const char* file) const {
        const char* folder = std::getenv("TAXI_ONLINE_SHOTS");
        if (!renderer || !folder) return;
        EXPECT_TRUE(renderer->lastFrame().writePng(std::filesystem::path(folder) / file));
    }

    // Its runtime owns the services that the pointers below refer to; they must not be deleted
    // here.
    FrameDriver driver;
    SettingsStore* prefs = nullptr;
    DeviceInfo* device = nullptr;
    Browser* browser = nullptr;
    Input* input = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(OnlineEndToEnd, ASubmittedScoreShowsRankedWithItsNameIconAndStars) {
    addUi(true);
    Runtime& rt = driver.runtime;
    // A bare menu is enough: the OK button leads to it, and just the scene's name is checked.
    rt.registerScene("Scene_MainMenu", [](Runtime& r) { r.createObject("Menu"); });
    // Other drivers' scores of today, above and below.
    ScoreService client = ScoreService::from(rt);
    // Sorted from best to worst: 1234 fits between 1610 and 990, which puts the player at index 3.
    const std::pair<const char*, int> others[] = {{"Maria", 2480}, {"Kenji", 1990}, {"Aisha", 1610},
                                                  {"Lukas", 990},  {"Priya", 720},  {"Omar", 450}};
    // Sized before the loop because each routine writes to its element by reference; growing the
    // vector later would move the elements.
    std::vector<SubmissionOutcome> sent(std::size(others));
    for (std::size_t i = 0; i < std::size(others); ++i) {
        ScoreSubmission s;
        s.name = others[i].first;
        s.score = std::to_string(others[i].second);
        s.iconid = std::to_string(i + 1);
        // Uses the screen's own star rule, so the service gets ratings that match the scores.
        s.star = std::to_string(SubmitScoreUI::StarsFor(others[i].second));
        s.uid = "driver" + std::to_string(i);
        s.date = "today";
        driver.host.startRoutine(client.submitscore(ScoreService::score(s), sent[i]));
    }
    ASSERT_TRUE(
        driver.stepUntil([&] { return std::all_of(sent.begin(), sent.end(), [](auto& o) { return o.done; }); }));
    // The score reaches the scene through this static, so it has to be set before the load.
    Controller_StaticValues::highScore = 1234;
    ASSERT_TRUE(rt.loadSceneImmediately(kSubmitScoreScene));
    frames(2);
    input->injectText("Nina Cab");
    frames(1);
    tap("Icon_7");
    EXPECT_EQ(sprite("Character"), "character_7");
    shoot("submit-score.png");
    tap("SubmitButton");
    SubmitScoreUI& submit = *rt.findObjectOfType<SubmitScoreUI>();
    ASSERT_TRUE(driver.stepUntil([&] { return submit.Response; }));
    frames(1);
    EXPECT_EQ(text("NoticeBoardText"), "Submit Score Successfully!!!");
    EXPECT_EQ(prefs->getString("NameId"), "Nina Cab");

    // The leaderboard, as the menu's button opens it.
    tap("OkName");
    EXPECT_EQ(rt.activeScene(), "Scene_MainMenu");
    ASSERT_TRUE(rt.loadSceneImmediately(kLeaderboardScene));
    ScoreUI& board = *rt.findObjectOfType<ScoreUI>();
    // Either flag ends the wait, so a failed request is reported at once with the notice board's
    // text.
    ASSERT_TRUE(driver.stepUntil([&] { return board.AllClickEvent || board.ResponseFail; }));
    ASSERT_TRUE(board.AllClickEvent) << text("NoticeBoardText");
    // The player's row is found by its highlighted strip, so the rank check below does not rely on
    // the name.
    int own = -1;
    for (int k = 0; k < board.DL; ++k)
        if (sprite("Strip_" + std::to_string(k)) == "strip_selected") own = k;
    ASSERT_EQ(own, 3);  // below Maria, Kenji and Aisha
    const std::string n = std::to_string(own);
    EXPECT_EQ(text("Name_" + n), "Nina Cab");
    EXPECT_EQ(text("Score_" + n), "1234");
    // Rows count from zero but ranks from one: index 3 shows "4".
    EXPECT_EQ(text("Number_" + n), std::to_string(own + 1));
    EXPECT_EQ(sprite("Icon_" + n), "character_7");
    // Stars are named by star and then row, Star_1_3 to Star_5_3 here; a score of 1234 shows all
    // five.
    for (int s = 1; s <= 5; ++s) EXPECT_TRUE(object("Star_" + std::to_string(s) + "_" + n).activeSelf()) << s;
    frames(2);
    shoot("leaderboard.png");

    // The top ten of today holds it too, without the highlight.
    tap("Top10Players");
    EXPECT_EQ(sprite("Top10Players"), "top_ten_on");
    EXPECT_EQ(text("Name_" + n), "Nina Cab");
    EXPECT_EQ(sprite("Strip_" + n), "strip_unselected");
}

TEST_F(OnlineEndToEnd, APictureOfThePromotionCornerOpensItsStoreLink) {
    addUi(false);
    Runtime& rt = driver.runtime;
    // Created outside the menu's builder; the test reads it through this reference after the scene
    // load and up to the end.
    CrossPromotion& feed = rt.createObject("CrossProm_Object_InEngine").addComponent<CrossPromotion>();
    rt.registerScene("Scene_MainMenu", [](Runtime& r) {
        GameObject& root = r.createObject("UI Root");
        root.addComponent<UiRoot>(720.0f);
        buildCrossPromotionCorner(r, root);
    });
    ASSERT_TRUE(rt.loadSceneImmediately("Scene_MainMenu"));
    // 302 frames of 1/60 s, a little over five seconds, pass before the feed must have been
    // called.
    frames(60 * 5 + 2);
    ASSERT_TRUE(CrossPromotion::isCalled);
    ASSERT_TRUE(driver.stepUntil([&] { return feed.isAllImagesDownloaded || feed.ResponseFail; }));
    ASSERT_TRUE(feed.isAllImagesDownloaded);
    frames(60 * 6);  // the check switches the pictures over

    Controller_CrossPromotion& corner = *rt.findObjectOfType<Controller_CrossPromotion>();
    tap("Button_Corner_Main");
    // Three seconds let the buttons come out. tap() uses the position a widget has at that moment,
    // so the next tap must wait for this.
    frames(60 * 3);
    ASSERT_TRUE(corner.isButtonsOut);
    tap("Button_Current");
    ASSERT_EQ(browser->openedUrls().size(), 1u);
    // The corner changes its picture over time, so the expected link is looked up by the picture
    // it shows now.
    EXPECT_EQ(browser->openedUrls()[0], feed.AppLink[static_cast<std::size_t>(corner.currentValue)]);
    // The comparison above would also hold for two empty texts; this makes sure there is a web
    // link.
    EXPECT_TRUE(browser->openedUrls()[0].starts_with("http")) << browser->openedUrls()[0];
}

}  // namespace
}  // namespace taxi::test
