// Pointer routing: press, release and click reach the right button; switched
// off colliders and inactive objects get nothing; fingers are independent.
#include "ui/UiFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiAnchor.h"

namespace taxi::test {
namespace {

using Events = std::vector<std::string>;

TEST_F(UiFixture, TapGoesToTheTopmostButtonUnderThePointer) {
    button("Back", nullptr, {0, 0}, {200, 100});
    button("Front", nullptr, {50, 0}, {200, 100});  // later sibling: drawn and hit on top
    tap({100, 0});
    EXPECT_EQ(events, (Events{"Front:press", "Front:release", "Front:click"}));
    events.clear();
    tap({-80, 0});  // only the back one reaches here
    EXPECT_EQ(events, (Events{"Back:press", "Back:release", "Back:click"}));
    events.clear();
    tap({400, 0});
    EXPECT_TRUE(events.empty());
}

TEST_F(UiFixture, SwitchedOffColliderLetsTouchesThrough) {
    button("Back", nullptr, {0, 0}, {200, 100});
    Button& front = button("Front", nullptr, {0, 0}, {200, 100});
    front.gameObject().getComponent<TouchCollider>()->setEnabled(false);
    tap({0, 0});
    EXPECT_EQ(events, (Events{"Back:press", "Back:release", "Back:click"}));

    events.clear();
    front.gameObject().getComponent<TouchCollider>()->setEnabled(true);
    front.gameObject().setActive(false);  // a hidden button takes nothing either
    tap({0, 0});
    EXPECT_EQ(events, (Events{"Back:press", "Back:release", "Back:click"}));

    // Nor does one shrunk to nothing, wherever the touch lands.
    events.clear();
    front.gameObject().setActive(true);
    front.gameObject().transform().setLocalScale(Vec3(0));
    tap({0, 0});
    tap({400, 200});
    EXPECT_EQ(events, (Events{"Back:press", "Back:release", "Back:click"}));
}

TEST_F(UiFixture, ReleaseAwayFromTheButtonIsNotAClick) {
    button("Ok", nullptr, {0, 0}, {100, 60});
    input->injectPointerDown(toScreen({0, 0}));
    step();
    EXPECT_EQ(events, (Events{"Ok:press"}));
    input->injectPointerMove(toScreen({300, 0}));
    input->injectPointerUp(toScreen({300, 0}));
    step();
    EXPECT_EQ(events, (Events{"Ok:press", "Ok:release"}));
}

TEST_F(UiFixture, TwoFingersHoldTwoButtonsAtOnce) {
    // Accelerator and steering held together, released one by one.
    button("Acc", nullptr, {400, -200}, {120, 120});
    button("Left", nullptr, {-400, -200}, {120, 120});
    input->injectPointerDown(toScreen({400, -200}), 1);
    input->injectPointerDown(toScreen({-400, -200}), 2);
    step();
    EXPECT_EQ(events, (Events{"Acc:press", "Left:press"}));
    input->injectPointerUp(toScreen({-400, -200}), 2);
    step();
    EXPECT_EQ(events, (Events{"Acc:press", "Left:press", "Left:release", "Left:click"}));
    input->injectPointerUp(toScreen({400, -200}), 1);
    step();
    EXPECT_EQ(events.back(), "Acc:click");
}

TEST_F(UiFixture, HandlersGetTheSenderAndNestedButtonsScaleWithTheirParent) {
    GameObject& list = runtime.createObject("Icon List", root);
    list.transform().setLocalScale(Vec3(2));
    Button& b = button("character_7", &list, {50, 0}, {40, 40});
    std::string sender;
    b.onClick.add([&](GameObject& o) { sender = o.name(); });
    tap({100 + 30, 0});  // the parent doubles both position and size: 60..140 on x
    EXPECT_EQ(sender, "character_7");
    EXPECT_EQ(ui->hitTest(toScreen({135, 0})), &b.gameObject());
    EXPECT_EQ(ui->hitTest(toScreen({145, 0})), nullptr);
}

TEST_F(UiFixture, WidgetsAreFoundByPathAndTheirLabelsCarryText) {
    GameObject& gameplay = runtime.createObject("GamePlay", root);
    GameObject& timer = runtime.createObject("Timer", &gameplay);
    GameObject& label = runtime.createObject("Label", &timer);
    label.addComponent<Label>("500");
    GameObject* found = runtime.find("UI Root/GamePlay/Timer/Label");
    ASSERT_EQ(found, &label);
    found->getComponent<Label>()->setText("59");
    EXPECT_EQ(label.getComponent<Label>()->text(), "59");
    gameplay.setActive(false);
    EXPECT_EQ(runtime.find("UI Root/GamePlay/Timer/Label"), nullptr);
    EXPECT_EQ(runtime.findIncludingInactive("UI Root/GamePlay/Timer/Label"), &label);
}

TEST_F(UiFixture, DraggingAScrollViewScrollsAndCancelsThePress) {
    GameObject& viewObj = runtime.createObject("Quest Log", root);
    auto& view = viewObj.addComponent<ScrollView>();
    view.setSize({300, 200});
    viewObj.addComponent<TouchCollider>();
    // Ten 50-unit rows: 500 units of content in a 200-unit view.
    for (int i = 0; i < 10; ++i)
        button(("Row" + std::to_string(i)).c_str(), &viewObj, {0, 75.0f - 50.0f * i}, {300, 50});
    GameObject& barObj = runtime.createObject("Scroll Bar", root);
    auto& bar = barObj.addComponent<ScrollBar>();
    bar.setView(&view);
    step();
    EXPECT_NEAR(view.overflow(), 300, 1e-3f);
    EXPECT_FLOAT_EQ(bar.value(), 0);

    input->injectPointerDown(toScreen({0, 75}));
    step();
    input->injectPointerMove(toScreen({0, 75 + 150}));  // finger moves up 150 units
    step();
    input->injectPointerUp(toScreen({0, 75 + 150}));
    step();
    EXPECT_EQ(events, (Events{"Row0:press", "Row0:release"}));
    EXPECT_NEAR(bar.value(), 0.5f, 0.02f);
    // Half scrolled, row 3 (at 75 - 150) now sits where row 0 was.
    events.clear();
    tap({0, 75});
    EXPECT_EQ(events.front(), "Row3:press");
    bar.setValue(0);
    events.clear();
    tap({0, 75});
    EXPECT_EQ(events.front(), "Row0:press");
    // Rows scrolled out of the view are clipped from hits.
    events.clear();
    tap({0, 75.0f - 50 * 5});
    EXPECT_TRUE(events.empty());
}

TEST_F(UiFixture, AnchorsFollowTheScreenShape) {
    GameObject& corner = runtime.createObject("Corner", root);
    corner.addComponent<UiAnchor>(AnchorSide::TopLeft, Vec2(60, -40));
    step();
    EXPECT_NEAR(corner.transform().position().x, -640 + 60, 1e-3f);
    EXPECT_NEAR(corner.transform().position().y, 360 - 40, 1e-3f);
    screen->setSize(960, 720);  // narrower: the left edge moves in
    step();
    EXPECT_NEAR(corner.transform().position().x, -480 + 60, 1e-3f);
    screen->setSize(1920, 1440);  // same shape, twice the pixels: same UI units
    step();
    EXPECT_NEAR(corner.transform().position().x, -480 + 60, 1e-3f);
}

// The layout places the anchors of every UI root at the scene's roots: one
// made before the UI system, one switched on later, and no longer one moved
// under another object.
TEST(UiRootLayout, EveryRootAtTheScenesRootsIsLaidOutWhenItIsMade) {
    Runtime runtime;
    Screen& screen = runtime.addService(std::make_unique<Screen>(1280, 720));
    GameObject& early = runtime.createObject("Early UI");
    early.addComponent<UiRoot>(720.0f);
    GameObject& earlyCorner = runtime.createObject("Corner", &early);
    earlyCorner.addComponent<UiAnchor>(AnchorSide::TopLeft, Vec2(60, -40));
    runtime.addService(std::make_unique<UiSystem>(runtime, nullptr));
    GameObject& late = runtime.createObject("Late UI");
    late.setActive(false);
    late.addComponent<UiRoot>(720.0f);
    GameObject& lateCorner = runtime.createObject("Corner", &late);
    lateCorner.addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-90, 72));
    runtime.frame(1.0f / 60);
    EXPECT_NEAR(earlyCorner.transform().position().x, -640 + 60, 1e-3f);
    EXPECT_NEAR(lateCorner.transform().position().x, 0, 1e-3f);  // off: not laid out
    late.setActive(true);
    runtime.frame(1.0f / 60);
    EXPECT_NEAR(lateCorner.transform().position().x, 640 - 90, 1e-3f);
    EXPECT_NEAR(lateCorner.transform().position().y, -360 + 72, 1e-3f);
    // Under another object it is a root no more: its anchors stay where they are.
    GameObject& holder = runtime.createObject("Holder");
    late.setParent(&holder);
    screen.setSize(960, 720);
    runtime.frame(1.0f / 60);
    EXPECT_NEAR(earlyCorner.transform().position().x, -480 + 60, 1e-3f);
    EXPECT_NEAR(lateCorner.transform().position().x, 640 - 90, 1e-3f);
}

TEST(UiRootScale, AMinimumWidthKeepsANarrowWindowWholeAndGivesItMoreHeight) {
    struct Case {
        int w, h;
        float pixelsPerUnit, uiWidth, uiHeight;
    };
    UiRoot ui(720);
    ui.setReferenceWidth(1200);
    for (const Case c : {Case{1280, 720, 1, 1280, 720}, Case{800, 480, 2.0f / 3, 1200, 720},
                         Case{2340, 1080, 1.5f, 1560, 720}, Case{3840, 2160, 3, 1280, 720},
                         Case{1024, 768, 1024.0f / 1200, 1200, 900}, Case{1080, 2340, 0.9f, 1200, 2600}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(ui.pixelsPerUnit(c.w, c.h), c.pixelsPerUnit, 1e-4f);
        const Vec2 size = ui.uiSize(c.w, c.h);
        EXPECT_NEAR(size.x, c.uiWidth, 1e-2f);
        EXPECT_NEAR(size.y, c.uiHeight, 1e-2f);
        // The screen's corners are the UI's corners.
        const Vec2 corner = ui.uiToScreen({-size.x * 0.5f, size.y * 0.5f}, c.w, c.h);
        EXPECT_NEAR(corner.x, 0, 1e-2f);
        EXPECT_NEAR(corner.y, 0, 1e-2f);
    }
    // Without a minimum the height alone decides, as before.
    EXPECT_NEAR(UiRoot(720).pixelsPerUnit(1080, 2340), 3.25f, 1e-4f);
}

TEST_F(UiFixture, PortraitWindowAnchorsAtItsRealEdgesAndTheBackdropStillCovers) {
    runtime.destroyImmediate(*root);
    root = &runtime.createObject("UI Root");
    root->addComponent<UiRoot>(720.0f).setReferenceWidth(1200);
    GameObject& corner = runtime.createObject("Corner", root);
    corner.addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-90, 72));
    GameObject& backdrop = runtime.createObject("Backdrop", root);
    backdrop.addComponent<UiAnchor>(AnchorSide::Center, Vec2(0, -40)).setCover({1800, 900});
    step();
    EXPECT_NEAR(backdrop.transform().localScale().x, 1, 1e-4f);  // 1280 x 720: already covered
    screen->setSize(1080, 2340);
    step();
    EXPECT_NEAR(corner.transform().position().x, 600 - 90, 1e-3f);
    EXPECT_NEAR(corner.transform().position().y, -1300 + 72, 1e-3f);
    // 2 x (1300 + 40) units of height to cover from a point 40 below the middle.
    EXPECT_NEAR(backdrop.transform().localScale().x, 2680.0f / 900, 1e-3f);
    // A button at a corner is still hit where it is drawn.
    button("Edge", nullptr, {500, 1200}, {100, 100});
    const Vec2 at = root->getComponent<UiRoot>()->uiToScreen({500, 1200}, 1080, 2340);
    input->injectPointerDown(at, 0);
    step();
    input->injectPointerUp(at, 0);
    step();
    EXPECT_EQ(events, (Events{"Edge:press", "Edge:release", "Edge:click"}));
}

}  // namespace
}  // namespace taxi::test
