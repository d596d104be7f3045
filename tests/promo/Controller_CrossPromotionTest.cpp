// The main menu's promotion corner: fan-out and fold-in, turning the wheel
// by buttons and swipes, the pictures shown, the links opened (a recording
// browser) and the switch to the feed's pictures.
#include <gtest/gtest.h>

#include "../web/FrameDriver.h"
#include "content/CrossPromotionCorner.h"
#include "platform/core/LaunchOptions.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "promo/Controller_CrossPromotion.h"
#include "promo/CrossPromotion.h"

namespace taxi::test {
namespace {

// Builds the corner in a 1280 by 720 runtime without a real browser and drives it through its
// click handlers or injected pointer input. The wheel is three indices (previous, current, next)
// into the pictures and links; tests compare these indices, the textures on the widgets and the
// links the recording browser collected. Animations and checks advance only when frames() or the
// driver steps the runtime. CrossPromotion keeps static state, so the fixture resets it on both
// sides of each test. Feed results are mostly written straight into the feed component instead of
// being downloaded.
constexpr const char* kServices = "http://127.0.0.1:1";

class CornerTest : public ::testing::Test {
protected:
    CornerTest() {
        // Static state outlives a test's runtime, so it is cleared before any object here can read
        // it.
        CrossPromotion::ResetStatics();
        Runtime& rt = driver.runtime;
        auto launch = std::make_unique<LaunchOptions>();
        // The built-in links are formed from this base address, as the first test checks.
        launch->servicesUrl = kServices;
        rt.addService(std::move(launch));
        browser = &rt.addService(Browser::recording(rt.log()));
        rt.addService(std::make_unique<Screen>(1280, 720));
        input = &rt.addService(std::make_unique<Input>(false));
        auto& ui = rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        rt.addService(std::make_unique<Gui>(ui, nullptr));
        feed = &rt.createObject("CrossProm_Object_InEngine").addComponent<CrossPromotion>();
        GameObject& root = rt.createObject("UI Root");
        // The root's height equals the screen's 720 pixels, which makes one UI unit one pixel;
        // onScreen() relies on it.
        root.addComponent<UiRoot>(720.0f);
        promo = buildCrossPromotionCorner(rt, root).getComponent<Controller_CrossPromotion>();
        frames(10);  // past the collapse at 0.1 s
    }
    // Leaves nothing behind for later tests in the same process.
    ~CornerTest() override { CrossPromotion::ResetStatics(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) driver.runtime.frame(1.0f / 60);
    }
    std::array<int, 3> wheel() const { return {promo->prevValue, promo->currentValue, promo->nextValue}; }
    // Returns the bare pointer, so tests check that the very same texture is shown and not one
    // that looks alike. Inactive objects are searched too.
    const Texture* picture(const char* name) const {
        GameObject* o = driver.runtime.findIncludingInactive(name);
        return o->getComponent<TextureWidget>()->texture().get();
    }
    /// Screen pixels of an object of the corner (UI units are pixels at this size).
    Vec2 onScreen(const char* name) const {
        // UI positions count from the screen's centre with y up, pointer positions from the top
        // left with y down. The centre (0, 0) becomes (640, 360), and a point 100 above it becomes
        // (640, 260).
        const Vec3 p = driver.runtime.findIncludingInactive(name)->transform().position();
        return {640 + p.x, 360 - p.y};
    }
    /// Frames until the fan-out or fold-in has ended.
    int settle() {
        // Waits for the flag to flip from its present value, so the animation has to be started
        // first and must not have ended yet. Returns the number of frames taken, or -1 after 600
        // frames without a change.
        const bool from = promo->isButtonsOut;
        for (int i = 1; i <= 600; ++i) {
            frames(1);
            if (promo->isButtonsOut != from) return i;
        }
        return -1;
    }
    void swipe(const Vec2& from, const Vec2& to) {
        input->injectPointerDown(from);
        // The press gets a frame of its own, so press and release are not seen together. No
        // movement is injected between them; the two end points are all the corner gets.
        frames(1);
        input->injectPointerUp(to);
        frames(1);
    }
    // Stands in for a finished download. Pictures and links are parallel lists, so entry i of one
    // belongs to entry i of the other, and entries = 0 would leave both empty.
    void completeFeed(int entries) {
        feed->image.clear();
        feed->AppLink.clear();
        for (int i = 0; i < entries; ++i) {
            feed->image.push_back(std::make_shared<Texture>(100, 100));
            feed->AppLink.push_back("https://store.example.org/app/" + std::to_string(i));
        }
        feed->isAllImagesDownloaded = true;
    }
    std::string sprite() const { return promo->gameObject().getComponent<Sprite>()->spriteName(); }

    FrameDriver driver;
    // These pointers refer to services and components held by driver.runtime and do not own them.
    Browser* browser = nullptr;
    Input* input = nullptr;
    CrossPromotion* feed = nullptr;
    Controller_CrossPromotion* promo = nullptr;
};

TEST_F(CornerTest, StartsFoldedWithTheBuiltInPicturesAndLinks) {
    // Folded means scaled to zero, not removed, so the objects can still be looked up.
    for (const char* name : {"Button_Current", "Button_Next", "Button_Prev", "Texture_Current", "Sprite_RoundStrip"})
        EXPECT_EQ(driver.runtime.findIncludingInactive(name)->transform().localScale(), Vec3(0)) << name;
    EXPECT_EQ(promo->totalButton, 4);
    EXPECT_EQ(promo->links[1], std::string(kServices) + "/links/friendlink.aspx?id=1015");
    // The wheel starts at 0, 1, 2, so each widget shows the texture of its own index.
    EXPECT_EQ(picture("Texture_Prev"), promo->texture[0].get());
    EXPECT_EQ(picture("Texture_Current"), promo->texture[1].get());
    EXPECT_EQ(picture("Texture_Next"), promo->texture[2].get());
}

TEST_F(CornerTest, TheMainButtonFansOutAndFoldsInIgnoringPressesMeanwhile) {
    GameObject& main = promo->gameObject();
    promo->Clicked_CrossPromo(main);
    EXPECT_EQ(sprite(), "_IN");
    // The length of an undisturbed fan-out, kept as the measure for the interrupted one below.
    const int alone = settle();
    ASSERT_GT(alone, 0);
    EXPECT_TRUE(promo->isButtonsOut);
    GameObject* current = driver.runtime.findIncludingInactive("Button_Current");
    // Compared exactly: the animation has to end on its target and not merely near it.
    EXPECT_EQ(current->transform().localPosition(), promo->buttonCurrentPosition);
    EXPECT_EQ(current->transform().localScale(), Vec3(1));
    EXPECT_EQ(driver.runtime.findIncludingInactive("Texture_Current")->transform().localPosition(),
              promo->buttonCurrentPosition);

    promo->Clicked_CrossPromo(main);
    EXPECT_EQ(sprite(), "_Out");
    ASSERT_GT(settle(), 0);
    EXPECT_FALSE(promo->isButtonsOut);
    EXPECT_EQ(current->transform().localScale(), Vec3(0));

    // Twice within one fan-out: the second changes nothing, the fan-out takes as long.
    promo->Clicked_CrossPromo(main);
    // Three frames in, the fan-out is still running, so the next two calls arrive in the middle of
    // it.
    frames(3);
    promo->Clicked_CrossPromo(main);
    promo->MakeButtonGoIn();
    // settle() counts only from here, so the three frames already run are added. A restarted
    // animation would come out longer than the first, and a reversed one would not take the same
    // time.
    EXPECT_NEAR(settle() + 3, alone, 1);
    // Other buttons do nothing.
    promo->Clicked_CrossPromo(*current);
    // Time enough to notice a fold-in wrongly begun by a button other than the main one.
    frames(30);
    EXPECT_TRUE(promo->isButtonsOut);
}

TEST_F(CornerTest, TheWheelTurnsBothWaysAndRefreshesThePictures) {
    // The "Prev" button moves every index up by one, wrapping from 3 to 0.
    const std::array<std::array<int, 3>, 3> forward = {{{1, 2, 3}, {2, 3, 0}, {3, 0, 1}}};
    for (const auto& expected : forward) {
        promo->Clicked_ButtonPrev();
        EXPECT_EQ(wheel(), expected);
    }
    EXPECT_EQ(picture("Texture_Current"), promo->texture[0].get());
    EXPECT_EQ(picture("Texture_Next"), promo->texture[1].get());
    EXPECT_EQ(picture("Texture_Prev"), promo->texture[3].get());

    // Set by hand, because the backward run does not start where the forward run ended.
    promo->prevValue = 0, promo->currentValue = 1, promo->nextValue = 2;
    // Backward the previous index wraps from 0 to 2, not to 3. Index 3 therefore comes up only
    // when turning forward, and three presses lead back to the start.
    const std::array<std::array<int, 3>, 3> backward = {{{2, 0, 1}, {1, 2, 0}, {0, 1, 2}}};
    for (const auto& expected : backward) {
        promo->Clicked_ButtonNext();
        EXPECT_EQ(wheel(), expected);
    }
}

TEST_F(CornerTest, VerticalSwipesNearTheCornerTurnTheWheel) {
    const Vec2 o = onScreen("Button_Corner_Main");
    const Vec2 inward = glm::normalize(Vec2(640, 360) - o);  // the swipe reaches 250 pixels from the button
    const Vec2 near = o + inward * 110.0f, far = o + inward * 400.0f;
    struct Case {
        Vec2 from, to;
        std::array<int, 3> wheel;
    };
    const Case cases[] = {
        {near, near + Vec2(0, 20), {0, 1, 2}},        // 20 pixels: nothing
        {near, near + Vec2(0, 21), {1, 2, 3}},        // downward: forward
        {near + Vec2(0, 21), near, {2, 0, 1}},        // upward: backward
        {Vec2(300, 200), Vec2(300, 400), {0, 1, 2}},  // far from the corner
        {near, far, {0, 1, 2}},                       // ends far from it
    };
    for (const Case& c : cases) {
        promo->prevValue = 0, promo->currentValue = 1, promo->nextValue = 2;
        swipe(c.from, c.to);
        EXPECT_EQ(wheel(), c.wheel) << c.from.y << " -> " << c.to.y;
    }
}

TEST_F(CornerTest, TheCurrentPictureOpensItsLinkOnly) {
    promo->Clicked_CrossPromo(promo->gameObject());
    ASSERT_GT(settle(), 0);
    // A tap on the picture goes to the current button under it.
    input->injectTap(onScreen("Button_Current"));
    frames(2);
    promo->Clicked_ButtonPrev();
    promo->Clicked_ButtonPrev();  // entry 3 has no link
    promo->Clicked_ButtonCurrent();
    EXPECT_EQ(browser->openedUrls(),
              (std::vector<std::string>{std::string(kServices) + "/links/friendlink.aspx?id=1015"}));
}

TEST_F(CornerTest, ACompleteFeedTakesOverPicturesAndLinks) {
    promo->Clicked_CrossPromo(promo->gameObject());
    ASSERT_GT(settle(), 0);
    // Two entries are fewer than the three places on the wheel, so the steps below reach an index
    // that has neither picture nor link.
    completeFeed(2);
    frames(1);  // the next frame shows the feed's pictures; the wheel keeps its place
    EXPECT_EQ(wheel(), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(picture("Texture_Current"), feed->image[1].get());
    EXPECT_EQ(picture("Texture_Prev"), feed->image[0].get());

    promo->Clicked_ButtonPrev();
    EXPECT_EQ(wheel(), (std::array<int, 3>{1, 2, 0}));
    // The widget keeps the texture it had when the index has none, instead of going blank.
    EXPECT_EQ(picture("Texture_Current"), feed->image[1].get());  // entry 2 has no picture
    promo->Clicked_ButtonCurrent();
    EXPECT_TRUE(browser->openedUrls().empty());
    // With two entries the wheel runs over 0, 1 and 2, so going forward 2 is followed by 0.
    promo->Clicked_ButtonPrev();
    EXPECT_EQ(wheel(), (std::array<int, 3>{2, 0, 1}));
    promo->Clicked_ButtonNext();
    EXPECT_EQ(wheel(), (std::array<int, 3>{1, 2, 0}));
    promo->Clicked_ButtonNext();
    EXPECT_EQ(wheel(), (std::array<int, 3>{0, 1, 2}));
    promo->Clicked_ButtonNext();  // prev wraps to the last entry of the feed
    EXPECT_EQ(wheel(), (std::array<int, 3>{1, 0, 1}));

    // Puts entry 1 in the middle by hand, to check that the link comes from the feed and no longer
    // from the built-in list.
    promo->prevValue = 0, promo->currentValue = 1, promo->nextValue = 0;
    promo->Clicked_ButtonCurrent();
    EXPECT_EQ(browser->openedUrls(), (std::vector<std::string>{"https://store.example.org/app/1"}));
}

TEST_F(CornerTest, AFailedFeedStopsTheCheckAndKeepsTheBuiltInPictures) {
    // 302 frames at 60 per second, just over five seconds.
    frames(60 * 5 + 2);  // the feed starts after 5 s and fails: nothing answers there
    EXPECT_TRUE(CrossPromotion::isCalled);
    // The request fails in its own time, so the test steps until the flag is set instead of
    // counting frames.
    ASSERT_TRUE(driver.stepUntil([&] { return feed->ResponseFail; }));
    frames(60 * 6);  // the check has run and stopped
    EXPECT_EQ(picture("Texture_Current"), promo->texture[1].get());
    // The picture source never switches once the check has stopped.
    completeFeed(3);
    // The feed now looks complete, yet the picture has to stay the built-in one, because nothing
    // checks the feed any more.
    frames(10);
    EXPECT_EQ(picture("Texture_Current"), promo->texture[1].get());
}

}  // namespace
}  // namespace taxi::test
