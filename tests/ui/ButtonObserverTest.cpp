// What a round recording hears of the widgets: every press, release and
// click the routing gives a button, in order; and a built-in player's queued
// click, which arrives at the next routing as a tap would.
#include "ui/UiFixture.h"

namespace taxi::test {
namespace {

using Events = std::vector<std::string>;

class ButtonObserver : public UiFixture {
protected:
    ButtonObserver() {
        ui->setButtonObserver([this](Button& b, UiSystem::ButtonEvent e) {
            static constexpr const char* kNames[] = {"press", "release", "click"};
            heard.push_back(b.gameObject().path() + ":" + kNames[static_cast<int>(e)]);
        });
    }
    Events heard;
};

TEST_F(ButtonObserver, HearsEveryPressReleaseAndClickAsTheButtonGetsThem) {
    button("Ok", nullptr, {0, 0}, {100, 60});
    tap({0, 0});
    EXPECT_EQ(heard, (Events{"UI Root/Ok:press", "UI Root/Ok:click"}));
    EXPECT_EQ(events, (Events{"Ok:press", "Ok:release", "Ok:click"}));
    heard.clear();
    // Let go away from it: a release without a click.
    input->injectPointerDown(toScreen({0, 0}));
    step();
    input->injectPointerUp(toScreen({400, 0}));
    step();
    EXPECT_EQ(heard, (Events{"UI Root/Ok:press", "UI Root/Ok:release"}));
    heard.clear();
    // A press the screen's cover cuts short.
    input->injectPointerDown(toScreen({0, 0}));
    step();
    ui->setPointerBlocked(true);
    step();
    EXPECT_EQ(heard, (Events{"UI Root/Ok:press", "UI Root/Ok:release"}));
}

TEST_F(ButtonObserver, AQueuedClickArrivesAtTheNextRoutingHiddenOrNot) {
    Button& ok = button("Ok", nullptr, {0, 0}, {100, 60});
    ok.gameObject().setActive(false);
    ui->queueClick(ok);
    EXPECT_TRUE(events.empty()) << "not before the next frame";
    step();
    EXPECT_EQ(events, (Events{"Ok:press", "Ok:release", "Ok:click"}));
    EXPECT_EQ(heard, (Events{"UI Root/Ok:press", "UI Root/Ok:click"}));
    events.clear();
    step();
    EXPECT_TRUE(events.empty()) << "once";
}

TEST_F(ButtonObserver, DeliveredEventsReachTheButtonAsRoutedOnesDo) {
    Button& ok = button("Ok", nullptr, {0, 0}, {100, 60});
    ui->deliver(ok, UiSystem::ButtonEvent::Press);
    EXPECT_TRUE(ok.pressed());
    ui->deliver(ok, UiSystem::ButtonEvent::Click);
    EXPECT_FALSE(ok.pressed());
    EXPECT_EQ(events, (Events{"Ok:press", "Ok:release", "Ok:click"}));
}

}  // namespace
}  // namespace taxi::test
