// Top layers of the GUI pass: drawn after every hook; a modal one alone
// answers the pointer, over the other GUI buttons and the widgets.
#include "ui/UiFixture.h"

#include "platform/ui/MenuNavigator.h"

#include <cmath>
#include <functional>

namespace taxi::test {
namespace {

// Runs a test's own GUI code from onGUI, so that it shares a pass with a top layer and the two can
// be compared. Each test gives its layer a predicate over a local `modal` flag, then flips the
// flag and steps a frame before sending input. What got through is read from the click counters
// and from the fixture's `events`.
class Hook : public Component {
public:
    std::function<void(Gui&)> body;
    void onGUI() override {
        if (body) body(*runtime().service<Gui>());
    }
};

TEST_F(UiFixture, ModalTopLayerDrawsLastAndAloneAnswersThePointer) {
    Texture picture{4, 4, {1, 1, 1, 1}};
    button("Below", nullptr, Vec2(0), {200, 200});
    int hookClicks = 0, layerClicks = 0;
    bool modal = false;
    // The tap at UI (0, 0) lands on screen (640, 360), inside this box (540 to 740 by 260 to 460)
    // and on the widget button below it.
    const Rect middle{540, 260, 200, 200};
    auto& hook = runtime.createObject("Hook").addComponent<Hook>();
    hook.body = [&](Gui& g) {
        g.drawTexture({0, 0, 1, 1}, &picture);
        if (g.button(middle, &picture)) ++hookClicks;
    };
    const int layer = gui->addTopLayer(
        [&](Gui& g) {
            g.drawTexture({0, 0, 2, 2}, &picture);
            if (g.button(middle, &picture)) ++layerClicks;
        },
        [&] { return modal; });

    struct Case {
        bool modal;
        int hook, layer;
        std::size_t widgetEvents;
    };
    // Totals run on from case to case: the modal tap adds one layer click and nothing else, the
    // others add one click to each side and three widget events.
    const Case cases[] = {{false, 1, 1, 3}, {true, 1, 2, 3}, {false, 2, 3, 6}};
    for (const Case& c : cases) {
        modal = c.modal;
        step();  // the blocking follows the last pass
        tap(Vec2(0));
        EXPECT_EQ(hookClicks, c.hook);
        EXPECT_EQ(layerClicks, c.layer);
        EXPECT_EQ(events.size(), c.widgetEvents);
    }
    // The layer's quads come after the hook's.
    const auto quads = gui->offlineCanvas().quads();
    // Finds a quad by its right edge, 1 for the hook's picture and 2 for the layer's; its index is
    // its place in the drawing order, -1 if absent.
    auto at = [&](float right) {
        for (std::size_t i = 0; i < quads.size(); ++i)
            if (std::abs(quads[i].corners[2].x - right) < 1e-4f) return static_cast<int>(i);
        return -1;
    };
    // A missing hook quad, at -1, would otherwise let the next comparison pass.
    ASSERT_GE(at(1), 0);
    EXPECT_GT(at(2), at(1));

    gui->removeTopLayer(layer);
    // Were the layer still registered, this would make it block the tap.
    modal = true;
    step();
    tap(Vec2(0));
    EXPECT_EQ(layerClicks, 3);
    EXPECT_EQ(events.size(), 9u);  // removed, it blocks nothing
}

TEST_F(UiFixture, MenuKeysWaitWhileAModalTopLayerCoversTheScreen) {
    Button& ok = button("Ok", nullptr, Vec2(0), {200, 80});
    auto& nav = runtime.createObject("Dialog", root).addComponent<MenuNavigator>();
    nav.buttons.emplace_back(&ok);
    nav.mainButtons.emplace_back(&ok);
    bool modal = true;
    const int layer = gui->addTopLayer([](Gui&) {}, [&] { return modal; });
    auto enter = [&] {
        input->injectKey(Key::Enter, true);
        step();
        input->injectKey(Key::Enter, false);
        step();
    };
    step();
    enter();
    EXPECT_TRUE(events.empty());
    modal = false;
    step();  // the pass that sees the layer gone
    step();
    enter();
    // A key gives the click alone, without a tap's press and release.
    EXPECT_EQ(events, (std::vector<std::string>{"Ok:click"}));
    gui->removeTopLayer(layer);
}

}  // namespace
}  // namespace taxi::test
