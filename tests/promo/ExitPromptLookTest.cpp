// The exit prompt's pictures as drawn for a screen: one texel to a pixel,
// a band across the screen that holds the question and the buttons where
// the layout puts them, free coins off the band, and no see-through pixel
// in any face (the prompt's tint would turn it solid).
#include <gtest/gtest.h>

#include <vector>

#include "content/EngineScene.h"
#include "content/ExitPromptArt.h"
#include "content/StartScene.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"
#include "promo/BootController.h"

namespace taxi {
namespace {

constexpr Rgba8 kGreen{0, 255, 0, 255};

struct Screen_ {
    float w, h;
};

std::shared_ptr<Texture> picture(const BootController& boot, int order) {
    switch (order) {
        case 3:
            return boot.txt_exit_text;
        case 4:
            return boot.txt_exit;
        case 5:
            return boot._txt_rateus;
        case 6:
            return boot.txt_back;
        case 7:
            return boot.games;
        case 8:
            return boot.freecoin;
        default:
            return boot.txt_bg;
    }
}

class ExitPromptLook : public ::testing::Test {
protected:
    Runtime rt;
    BootController* boot = nullptr;

    ExitPromptLook() {
        BootController::ResetStatics();
        rt.registerScene("Scene_Splash", [](Runtime& r) { r.createObject("Splash"); });
        boot = &rt.createObject("zantorix_engine").addComponent<BootController>();
    }
    ~ExitPromptLook() override { BootController::ResetStatics(); }
};

TEST_F(ExitPromptLook, PicturesAreDrawnOneTexelToAPixelOfTheScreen) {
    const Image backdrop(64, 32, kGreen);
    for (const Screen_ s : {Screen_{1280, 720}, Screen_{800, 480}, Screen_{2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        drawExitPromptPictures(*boot, nullptr, backdrop, s.w, s.h);
        const auto bg = boot->txt_bg;
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->width(), static_cast<int>(s.w));
        EXPECT_EQ(bg->height(), static_cast<int>(s.h));
        for (int order = 3; order <= 8; ++order) {
            const auto t = picture(*boot, order);
            ASSERT_TRUE(t) << order;
            const Rect r = boot->pictureRect(order, t.get(), s.w, s.h);
            EXPECT_NEAR(static_cast<float>(t->width()), r.width, 1.0f) << order;
            EXPECT_NEAR(static_cast<float>(t->height()), r.height, 1.0f) << order;
        }
    }
}

TEST_F(ExitPromptLook, TheBandHoldsTheQuestionAndButtonsAndFreeCoinsStayOffIt) {
    const Image backdrop(64, 32, kGreen);
    for (const Screen_ s : {Screen_{1280, 720}, Screen_{800, 480}, Screen_{1024, 768}, Screen_{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        drawExitPromptPictures(*boot, nullptr, backdrop, s.w, s.h);
        const Image& screen = boot->txt_bg->image();
        auto onBand = [&](float x, float y) { return screen.at(static_cast<int>(x), static_cast<int>(y)) != kGreen; };
        std::vector<Rect> buttons;
        for (int order = 3; order <= 8; ++order) {
            const Rect r = boot->pictureRect(order, picture(*boot, order).get(), s.w, s.h);
            EXPECT_GE(r.x, 0) << order;
            EXPECT_LE(r.xMax(), s.w) << order;
            const Vec2 corners[] = {
                {r.x + 1, r.y + 1}, {r.xMax() - 1, r.y + 1}, {r.x + 1, r.yMax() - 1}, {r.xMax() - 1, r.yMax() - 1}};
            for (const Vec2 c : corners) {
                if (order == 3) continue;  // the question starts above the band; its text is on it
                EXPECT_EQ(onBand(c.x, c.y), order != 8) << order << " at " << c.x << ", " << c.y;
            }
            for (const Rect& other : buttons) EXPECT_TRUE(r.intersect(other).empty()) << order;
            if (order >= 4) buttons.push_back(r);
        }
        // The question's lines sit on the band.
        const Rect q = boot->pictureRect(3, boot->txt_exit_text.get(), s.w, s.h);
        EXPECT_TRUE(onBand(q.center().x, q.y + q.height * 0.55f));
    }
}

TEST_F(ExitPromptLook, FacesHaveNoSeeThroughPixels) {
    const Image backdrop(64, 32, kGreen);
    drawExitPromptPictures(*boot, nullptr, backdrop, 1280, 720);
    for (const auto& t : {boot->txt_bg, boot->txt_exit_text, boot->txt_exit, boot->_txt_rateus, boot->txt_back,
                          boot->more_games, boot->download_games, boot->freecoin}) {
        ASSERT_TRUE(t);
        int clear = 0;
        for (const Rgba8 p : t->image().pixels()) clear += p.a < 255;
        EXPECT_EQ(clear, 0);
    }
}

// The start-up scene dresses the prompt: shown at a size, its pictures are that size's.
TEST(ExitPromptDress, TheStartSceneDrawsThePicturesForTheScreenTheyShowOn) {
    Runtime rt;
    rt.addService(SettingsStore::inMemory(rt.log())).setInt("FirstTimeEntry", 1);
    rt.addService(std::make_unique<Screen>(1280, 720));
    rt.addService(std::make_unique<Input>(false));
    auto& ui = rt.addService(std::make_unique<UiSystem>(rt, nullptr));
    rt.addService(std::make_unique<Gui>(ui, nullptr));
    BootController::ResetStatics();
    rt.registerScene("Scene_Engine", buildStartScene);
    rt.registerScene("Scene_Splash", [](Runtime& r) { r.createObject("Splash"); });
    rt.loadSceneImmediately("Scene_Engine");
    rt.frame(1.0f / 60);
    auto* boot = rt.find("zantorix_engine")->getComponent<BootController>();
    BootController::is_show_prompt = true;
    rt.frame(1.0f / 60);
    rt.frame(1.0f / 60);
    for (int order = 3; order <= 7; ++order) {
        const auto t = picture(*boot, order);
        ASSERT_TRUE(t) << order;
        const Rect r = boot->pictureRect(order, t.get(), 1280, 720);
        EXPECT_NEAR(static_cast<float>(t->width()), r.width, 1.0f) << order;
        EXPECT_NEAR(static_cast<float>(t->height()), r.height, 1.0f) << order;
    }
    BootController::ResetStatics();
}

}  // namespace
}  // namespace taxi
