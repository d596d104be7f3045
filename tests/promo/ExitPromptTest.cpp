// The boot component: its start-up with the desktop host, the exit prompt's
// layout, buttons and the alternating face of its other-games button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ads/AdCoVideoAdCalling.h"
#include "platform/core/Runtime.h"
#include "platform/host/DesktopHost.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "promo/BootController.h"

namespace taxi {
namespace {

// Runs the boot component in a Runtime whose host, browser and input can be driven and read from
// the test. The constructor registers the services and two scenes; boot_() loads Scene_Boot, whose
// factory fills the boot pointer, and runs one frame. From there a test sets the static flags,
// injects a key or a tap, steps frames, and reads the outcome from the host, the recorded URLs,
// the quit request or the flags again. Those flags are static and outlive a fixture, so they are
// reset both before and after a test.
class ExitPrompt : public ::testing::Test {
protected:
    // Owns the services and scene objects. The raw pointers below only borrow from it, and boot
    // stays null until Scene_Boot has been loaded.
    Runtime rt;
    DesktopHost* host = nullptr;
    Input* input = nullptr;
    Browser* browser = nullptr;
    BootController* boot = nullptr;

    ExitPrompt() {
        // With FirstTimeEntry at 1 the boot goes on to the splash. Without it the boot stays in
        // Scene_Boot for the consent, and the tests that expect the splash would stop there.
        rt.addService(SettingsStore::inMemory(rt.log())).setInt("FirstTimeEntry", 1);
        host = &rt.addService(std::make_unique<DesktopHost>("com.games.apps.taxi", "1.0", rt.log()));
        browser = &rt.addService(Browser::recording(rt.log()));
        rt.addService(std::make_unique<Screen>(1280, 720));
        input = &rt.addService(std::make_unique<Input>(false));
        auto& ui = rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        rt.addService(std::make_unique<Gui>(ui, nullptr));
        BootController::ResetStatics();
        AdCoVideoAdCalling::ResetStatics();
        // The factory runs again when the scene is loaded again, so boot then points at the newest
        // component, not the one of the first load.
        rt.registerScene("Scene_Boot", [this](Runtime& r) {
            boot = &r.createObject("zantorix_engine").addComponent<BootController>();
            auto face = [](int w, int h) { return std::make_shared<Texture>(w, h, colors::kWhite); };
            // Elements of one size share a texture object, which is harmless because tap() tells
            // them apart by order. more_games and download_games are separate objects, so
            // comparing pointers shows which face is up.
            boot->game_bg = boot->txt_bg = face(64, 64);
            boot->txt_exit_text = face(340, 110);
            boot->txt_exit = boot->txt_back = face(130, 56);
            boot->_txt_rateus = boot->freecoin = face(150, 56);
            boot->more_games = face(190, 60);
            boot->download_games = face(190, 61);
        });
        rt.registerScene("Scene_Splash", [](Runtime& r) { r.createObject("Splash"); });
    }
    ~ExitPrompt() override {
        BootController::ResetStatics();
        AdCoVideoAdCalling::ResetStatics();
    }

    // Time is counted in fixed steps of 1/60 s, so 60 frames make one second whatever the speed of
    // the machine.
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(1.0f / 60);
    }
    // boot may still be used after this returns, even though the splash has become the active
    // scene: its object lives on through the scene change.
    void boot_() {
        rt.loadSceneImmediately("Scene_Boot");
        frames(1);
    }
    /// A tap in the middle of the prompt element of that order.
    void tap(int order, const std::shared_ptr<Texture>& t) {
        // The size given here must match the Screen service of 1280 x 720, or the tap would land
        // beside the element. The rectangle is worked out even while the prompt is hidden, which
        // lets a test tap where a button would be.
        const Rect r =
            boot->layoutRect(order, static_cast<float>(t->width()), static_cast<float>(t->height()), 1280, 720);
        input->injectTap(r.center());
        frames(3);
    }
    // Ends each address with a newline, so one string comparison checks the number, the order and
    // the text of the opened links.
    std::string opened() const {
        std::string text;
        for (const std::string& url : browser->openedUrls()) text += url + "\n";
        return text;
    }
};

TEST_F(ExitPrompt, BootLivesOnLoadsTheSplashAndTakesTheSignedOutPath) {
    boot_();
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
    ASSERT_NE(rt.find("zantorix_engine"), nullptr);
    EXPECT_EQ(BootController::AppID, "5009");
    ASSERT_NE(BootController::ads_skin, nullptr);
    EXPECT_EQ(host->signInRequests(), 1);  // not signed in: one sign-in try, which fails
    // With the frame run by boot_() this makes 56, just short of the 60 in a second. The ten
    // further frames reach 66, so the two checks bracket the moment the splash is hidden.
    frames(55);
    EXPECT_EQ(host->splashHides(), 0);
    frames(10);  // a second after start-up
    EXPECT_EQ(host->splashHides(), 1);
}

TEST_F(ExitPrompt, OnAFirstStartTheConsentGoesFirst) {
    // Takes away the FirstTimeEntry value set by the constructor, which turns this into a first
    // start.
    rt.service<SettingsStore>()->deleteAll();
    boot_();
    EXPECT_EQ(rt.activeScene(), "Scene_Boot");
    rt.service<SettingsStore>()->setInt("FirstTimeEntry", 1);
    boot_();
    EXPECT_EQ(rt.activeScene(), "Scene_Splash");
}

TEST_F(ExitPrompt, LaysTheElementsOutOnTheReferenceScaledToTheScreen) {
    boot_();
    // tw and th are the texture's size, w and h the screen's.
    struct Case {
        int order;
        float tw, th, w, h;
        Rect expected;
    };
    // The reference is 800 x 480. On 1600 x 720 the scales are 2 and 1.5, so the question at 230,
    // 20 moves to 460, 30 and grows from 340 x 110 to 680 x 165. Buttons take the width's scale
    // for both sides: 100 x 40 becomes 115 x 46, and 230 x 92 at double width, even on a screen
    // only 480 high.
    const Case cases[] = {
        {1, 64, 64, 1280, 720, {0, 0, 1280, 720}},
        {3, 340, 110, 800, 480, {230, 20, 340, 110}},
        {3, 340, 110, 1600, 720, {460, 30, 680, 165}},
        {4, 100, 40, 800, 480, {5, 255, 115, 46}},  // 15 % larger, both sides by the width
        {6, 100, 40, 1600, 960, {1280, 520, 230, 92}},
        {8, 100, 40, 1600, 480, {50, 25, 230, 92}},
    };
    for (const Case& c : cases) {
        const Rect r = boot->layoutRect(c.order, c.tw, c.th, c.w, c.h);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.order;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.order;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.order;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.order;
    }
}

// 4:3 and portrait screens: the prompt in a centred band of the reference's
// shape, every button on the screen, none over another, the text unstretched.
TEST_F(ExitPrompt, ANarrowScreenKeepsThePromptsShapeInACentredBand) {
    boot_();
    // Indexed by order, so slot 0 is empty. The loop starts at 3 because the two backgrounds lie
    // under the other elements and would fail the overlap check.
    const std::shared_ptr<Texture> faces[9] = {nullptr,        boot->game_bg,     boot->txt_bg,   boot->txt_exit_text,
                                               boot->txt_exit, boot->_txt_rateus, boot->txt_back, boot->more_games,
                                               boot->freecoin};
    for (const Vec2 screen : {Vec2(1080, 2340), Vec2(1024, 768), Vec2(480, 800)}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        std::vector<Rect> rects;
        for (int order = 3; order <= 8; ++order) {
            const auto& t = faces[order];
            const Rect r = boot->layoutRect(order, static_cast<float>(t->width()), static_cast<float>(t->height()),
                                            screen.x, screen.y);
            EXPECT_GE(r.x, 0) << order;
            EXPECT_LE(r.x + r.width, screen.x) << order;
            EXPECT_NEAR(r.width / r.height, static_cast<float>(t->width()) / static_cast<float>(t->height()), 1e-3f)
                << order;
            // rects holds only the elements placed before this one, so a pair is compared once and
            // an element never with itself.
            for (const Rect& other : rects) EXPECT_TRUE(r.intersect(other).empty()) << order;
            rects.push_back(r);
        }
        // For 1080 x 2340 the band is 648 high and starts at (2340 - 648) / 2 = 846. The
        // question's 20 reference units become 27, which puts it at 873.
        const float band = screen.x * 480 / 800;
        const Rect question = rects[0];
        EXPECT_FLOAT_EQ(question.y, (screen.y - band) / 2 + 20 * band / 480);
    }
}

TEST_F(ExitPrompt, EnterAnswersYesAndQuits) {
    boot_();
    input->injectKey(Key::Enter, true);
    frames(1);
    // Released so that the second Enter counts as a new press and not as a key still held.
    input->injectKey(Key::Enter, false);
    EXPECT_FALSE(rt.quitRequested()) << "no prompt, no answer";
    BootController::is_show_prompt = true;
    frames(1);
    input->injectKey(Key::Enter, true);
    frames(1);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_FALSE(BootController::is_show_prompt);
}

TEST_F(ExitPrompt, OtherGamesFaceAlternatesWhileShown) {
    boot_();
    BootController::is_show_prompt = true;
    for (int frame = 1; frame <= 60; ++frame) {
        frames(1);
        // The first face shows for frames 1 to 30, the second for the 22 frames from 31 to 52, and
        // the first returns at 53.
        const bool download = frame <= 30 || frame >= 53;
        EXPECT_EQ(boot->games, download ? boot->download_games : boot->more_games) << frame;
    }
    BootController::is_show_prompt = false;
    // The counter must stand still while the prompt is hidden.
    const int counter = boot->frameCounter();
    frames(5);
    EXPECT_EQ(boot->frameCounter(), counter);
}

TEST_F(ExitPrompt, BackAndQuitCloseThePromptAndBringTheMenuBack) {
    boot_();
    BootController::is_show_prompt = true;
    frames(1);
    tap(6, boot->txt_back);
    EXPECT_FALSE(BootController::is_show_prompt);
    EXPECT_TRUE(BootController::is_active_menu);
    EXPECT_FALSE(rt.quitRequested());
    // Cleared so that the last check proves the quit button sets it, not the earlier tap on back.
    BootController::is_active_menu = false;
    tap(4, boot->txt_exit);  // hidden: nothing to press
    EXPECT_FALSE(rt.quitRequested());
    BootController::is_show_prompt = true;
    frames(1);
    tap(4, boot->txt_exit);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_FALSE(BootController::is_show_prompt);
    EXPECT_TRUE(BootController::is_active_menu);
}

TEST_F(ExitPrompt, RateAndOtherGamesOpenTheStoreLinksInTheBrowser) {
    boot_();
    BootController::is_show_prompt = true;
    frames(1);
    tap(5, boot->_txt_rateus);
    // One frame, three from the tap and these 40 make 44, inside the 31 to 52 span of the second
    // face.
    frames(40);  // the other-games button shows its second face
    tap(7, boot->games);
    EXPECT_EQ(opened(), "http://127.0.0.1:8080/links/game.aspx?id=5009\nhttp://127.0.0.1:8080/links/games.aspx\n");
    EXPECT_TRUE(BootController::is_show_prompt);  // the prompt stays for the player's return
}

TEST_F(ExitPrompt, FreeCoinsOnlyWhileOfferedAndItStartsTheVideoOfTheMenu) {
    boot_();
    BootController::is_show_prompt = true;
    frames(1);
    tap(8, boot->freecoin);
    EXPECT_TRUE(BootController::is_show_prompt);
    // The same tap did nothing a moment ago; this flag alone makes the button respond.
    AdCoVideoAdCalling::is_reward_btn = true;
    {
        // No menu to play the video: the prompt still goes.
        LogCapture log(rt.log());
        tap(8, boot->freecoin);
        EXPECT_FALSE(BootController::is_show_prompt);
        EXPECT_TRUE(log.contains("no AdCoVideoAdCalling"));
    }
    GameObject& root = rt.createObject("UI Root");
    root.addComponent<AdCoVideoAdCalling>();
    BootController::is_show_prompt = true;
    frames(1);
    // A new capture, opened after the inner one has ended, so the line logged by the first attempt
    // cannot be mistaken for one of this tap.
    LogCapture log(rt.log());
    tap(8, boot->freecoin);
    EXPECT_FALSE(BootController::is_show_prompt);
    EXPECT_FALSE(BootController::is_active_menu);  // the menu waits for the back key
    EXPECT_FALSE(log.contains("no AdCoVideoAdCalling"));
}

}  // namespace
}  // namespace taxi
