// The immediate-mode GUI pass: groups offset and clip, tint, texture scaling,
// skins, and buttons that answer the primary pointer.
#include "ui/UiFixture.h"

#include <functional>

namespace taxi::test {
namespace {

// A component whose GUI hook runs whatever the test gives it.
class GuiHook : public Component {
public:
    std::function<void(Gui&)> body;
    void onGUI() override {
        if (body) body(*runtime().service<Gui>());
    }
};

class GuiPass : public UiFixture {
protected:
    GuiPass() : hook(runtime.createObject("Hook").addComponent<GuiHook>()) {}
    std::span<const DrawQuad> quads() const { return gui->offlineCanvas().quads(); }
    GuiHook& hook;
    Texture picture{40, 20, {1, 1, 1, 1}};
};

TEST_F(GuiPass, GroupsOffsetAndClipWhatTheyHold) {
    // The mini-map: a group at its screen offset, icons placed inside it.
    hook.body = [&](Gui& g) {
        g.beginGroup({25.6f, 64.8f, 384, 216});
        g.drawTexture({192 - 10, 108 - 10, 20, 20}, &picture);
        g.beginGroup({300, 200, 50, 50});
        g.drawTexture({0, 0, 10, 10}, &picture);
        g.endGroup();
        g.endGroup();
        g.drawTexture({0, 0, 10, 10}, &picture);
    };
    step();
    ASSERT_EQ(quads().size(), 3u);
    EXPECT_NEAR(quads()[0].corners[0].x, 25.6f + 182, 1e-3f);
    EXPECT_NEAR(quads()[0].corners[0].y, 64.8f + 98, 1e-3f);
    EXPECT_NEAR(quads()[1].corners[0].x, 25.6f + 300, 1e-3f);
    const auto clips = gui->offlineCanvas().clips();
    ASSERT_GE(quads()[1].clip, 0);
    // The inner group is cut by the outer one: 384 - 300 = 84 wide, 216 - 200 = 16 high.
    EXPECT_NEAR(clips[static_cast<std::size_t>(quads()[1].clip)].width, 50, 1e-3f);
    EXPECT_NEAR(clips[static_cast<std::size_t>(quads()[1].clip)].height, 16, 1e-3f);
    EXPECT_EQ(quads()[2].clip, -1);
    EXPECT_NEAR(quads()[2].corners[0].x, 0, 1e-3f);
}

TEST_F(GuiPass, TintAppliesToWhatFollowsAndResetsEachPass) {
    int pass = 0;
    hook.body = [&](Gui& g) {
        if (pass++ == 0) {
            g.setColor({1, 1, 1, 50});  // above 1: clamped when drawn, so fully opaque
            g.drawTexture({0, 0, static_cast<float>(g.screenWidth()), static_cast<float>(g.screenHeight())}, &picture);
            g.setColor({1, 1, 1, 0.25f});
        }
        g.drawTexture({0, 0, 10, 10}, &picture);
    };
    step();
    ASSERT_EQ(quads().size(), 2u);
    EXPECT_NEAR(quads()[0].corners[2].x, 1280, 1e-3f);
    EXPECT_NEAR(quads()[0].corners[2].y, 720, 1e-3f);
    EXPECT_FLOAT_EQ(quads()[1].color.a, 0.25f);
    step();
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_FLOAT_EQ(quads()[0].color.a, 1);
}

TEST_F(GuiPass, TextureScaleModes) {
    // A 2:1 picture in a square box.
    struct Case {
        ScaleMode mode;
        Rect rect;
        Rect uv;
    };
    const Case cases[] = {
        {ScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {ScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {ScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        hook.body = [&](Gui& g) { g.drawTexture({0, 0, 100, 100}, &picture, c.mode); };
        step();
        ASSERT_EQ(quads().size(), 1u);
        const DrawQuad& q = quads()[0];
        EXPECT_NEAR(q.corners[0].y, c.rect.y, 1e-3f);
        EXPECT_NEAR(q.corners[2].y - q.corners[0].y, c.rect.height, 1e-3f);
        EXPECT_NEAR(q.uv.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(q.uv.width, c.uv.width, 1e-6f);
    }
}

TEST_F(GuiPass, ButtonIsClickedWhenReleasedWhereItWasPressed) {
    // The exit prompt's layout: buttons scaled from an 800 x 480 reference.
    int clicks = 0;
    hook.body = [&](Gui& g) {
        const float w = static_cast<float>(g.screenWidth());
        const float s = (64 * 15.0f / 100 + 64) * w / 800;  // a 64-pixel face enlarged by 15 %
        if (g.button({w * 640 / 800, static_cast<float>(g.screenHeight()) * 260 / 480, s, s}, &picture)) ++clicks;
    };
    const Vec2 inside(1280.0f * 640 / 800 + 20, 720.0f * 260 / 480 + 20);  // (1044, 410)
    input->injectPointerDown(inside);
    step();
    EXPECT_EQ(clicks, 0);
    input->injectPointerUp(inside);
    step();
    EXPECT_EQ(clicks, 1);
    // Pressed outside and released inside: no click.
    input->injectPointerDown({10, 10});
    step();
    input->injectPointerMove(inside);
    input->injectPointerUp(inside);
    step();
    EXPECT_EQ(clicks, 1);
    // The button is 117.76 pixels wide: just past its right edge misses.
    input->injectTap({1280.0f * 640 / 800 + 118, 720.0f * 260 / 480 + 5});
    step();
    step();
    EXPECT_EQ(clicks, 1);
}

// Told not to record (no renderer to draw on), the pass still runs its
// hooks and its buttons still answer a tap, but it draws nothing and says so.
TEST_F(GuiPass, WithoutRecordingTheHooksRunAndDrawNothing) {
    gui->setRecordsOffline(false);
    int passes = 0, clicks = 0;
    bool drawing = true;
    hook.body = [&](Gui& g) {
        ++passes;
        drawing = g.drawing();
        g.beginGroup({50, 50, 200, 200});
        g.drawTexture({0, 0, 10, 10}, &picture);
        g.label({0, 20, 100, 20}, "label");
        if (g.button({50, 50, 50, 50}, &picture)) ++clicks;
        g.endGroup();
    };
    step();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(drawing);
    EXPECT_TRUE(quads().empty());
    EXPECT_TRUE(gui->offlineCanvas().clips().empty());
    input->injectPointerDown({120, 120});
    step();
    input->injectPointerUp({120, 120});
    step();
    EXPECT_EQ(clicks, 1);
    gui->setRecordsOffline(true);
    step();
    EXPECT_TRUE(drawing);
    EXPECT_FALSE(quads().empty());
}

TEST_F(GuiPass, SkinStylesAndTheDefault) {
    auto skin = std::make_shared<GuiSkin>();
    GuiStyle icon;
    icon.name = "playerIcon";
    icon.normal.background = std::make_shared<Texture>(8, 8, Color{1, 0.8f, 0, 1});
    skin->add(icon);
    skin->box.normal.background = nullptr;
    hook.body = [&](Gui& g) {
        g.box({0, 0, 50, 50});  // the default skin's box: a nine-sliced panel
        g.setSkin(skin);
        g.box({0, 0, 50, 50});  // this skin's box has no background
        g.box({10, 10, 16, 16}, {}, g.skin().find("playerIcon"));
        g.setSkin(nullptr);
    };
    step();
    ASSERT_EQ(quads().size(), 10u);
    EXPECT_EQ(quads()[9].texture, icon.normal.background.get());
    EXPECT_NEAR(quads()[9].corners[1].x - quads()[9].corners[0].x, 16, 1e-3f);
}

}  // namespace
}  // namespace taxi::test
