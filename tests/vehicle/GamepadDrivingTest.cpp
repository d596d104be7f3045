// A game controller on the driving flags: triggers, stick and d-pad, the hand
// brake, their hysteresis, and the keyboard's flags left alone.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/GamepadDriving.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

// Runs the pad driver in a bare runtime. The driving flags are statics shared by the whole test
// program, so they are reset before and after each test to keep a pressed pedal from leaking into
// the next.
struct GamepadDrivingTest : ::testing::Test {
    Runtime rt;
    // Declared after rt because its initialiser calls rt.addService; that also registers the input
    // before the constructor body creates the driver.
    Input& input = rt.addService(std::make_unique<Input>(false));
    GamepadDrivingTest() {
        S::ResetStatics();
        rt.createObject("Driver").addComponent<GamepadDriving>();
    }
    ~GamepadDrivingTest() override { S::ResetStatics(); }
    // Packs the flags in the order accelerator, brake, hand brake, left, right; the expected
    // values in the step table use the same order.
    [[nodiscard]] static PadDrive flags() {
        return {S::isAccPressed, S::isBrakePressed, S::isHBPressed, S::isLeftPressed, S::isRightPressed};
    }
};

TEST_F(GamepadDrivingTest, PadStatesSetTheFlags) {
    struct Step {
        const char* what;
        std::function<void(Input&)> act;
        PadDrive expect;
    };
    // The steps build on each other, since a pad value stays until it is injected again. So 0.4 is
    // a press after 0.8 but not after 0.2, and the hand-brake row still expects the brake because
    // the left trigger is still down.
    const Step steps[] = {
        {"right trigger",
         [](Input& i) { i.injectPadAxis(PadAxis::TriggerRight, 0.8f); },
         {true, false, false, false, false}},
        {"eased to 0.4 stays on",
         [](Input& i) { i.injectPadAxis(PadAxis::TriggerRight, 0.4f); },
         {true, false, false, false, false}},
        {"below 0.3 lets go", [](Input& i) { i.injectPadAxis(PadAxis::TriggerRight, 0.2f); }, {}},
        {"0.4 from rest is not a press", [](Input& i) { i.injectPadAxis(PadAxis::TriggerRight, 0.4f); }, {}},
        {"left trigger brakes",
         [](Input& i) { i.injectPadAxis(PadAxis::TriggerLeft, 1); },
         {false, true, false, false, false}},
        {"A is the hand brake",
         [](Input& i) { i.injectPadButton(PadButton::A, true); },
         {false, true, true, false, false}},
        {"stick left",
         [](Input& i) {
             // Both earlier holds are let go here, or the brake and hand-brake flags would stay on
             // beside the left one.
             i.injectPadAxis(PadAxis::TriggerLeft, 0);
             i.injectPadButton(PadButton::A, false);
             i.injectPadAxis(PadAxis::LeftX, -0.9f);
         },
         {false, false, false, true, false}},
        {"stick over to the right",
         [](Input& i) { i.injectPadAxis(PadAxis::LeftX, 0.7f); },
         {false, false, false, false, true}},
        {"stick centred, d-pad left",
         [](Input& i) {
             // With the stick back at 0, only the d-pad can be what sets left.
             i.injectPadAxis(PadAxis::LeftX, 0);
             i.injectPadButton(PadButton::DpadLeft, true);
         },
         {false, false, false, true, false}},
        {"d-pad released", [](Input& i) { i.injectPadButton(PadButton::DpadLeft, false); }, {}},
    };
    for (const Step& s : steps) {
        s.act(input);
        rt.frame(1.0f / 60.0f);
        const PadDrive got = flags();
        EXPECT_EQ(got, s.expect) << s.what;
        EXPECT_EQ(S::isPressed, got.left || got.right) << s.what;
    }
}

TEST_F(GamepadDrivingTest, AnIdlePadLeavesTheOtherInputsFlags) {
    input.injectPadAxis(PadAxis::LeftX, 0);
    rt.frame(1.0f / 60.0f);
    S::isAccPressed = S::isLeftPressed = S::isPressed = true;  // keyboard or touch
    // Writing the idle pad's state every frame would clear these flags, so several frames must
    // pass without a change.
    for (int i = 0; i < 10; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(S::isAccPressed);
    EXPECT_TRUE(S::isLeftPressed);
    EXPECT_TRUE(S::isPressed);
}

TEST_F(GamepadDrivingTest, StartAndBAreTheBackKey) {
    for (const PadButton b : {PadButton::Start, PadButton::B, PadButton::Back}) {
        input.injectPadButton(b, true);
        rt.frame(1.0f / 60.0f);
        EXPECT_TRUE(input.backKeyDown());
        // Released for a frame before the next button, so each one is seen going down from rest.
        input.injectPadButton(b, false);
        rt.frame(1.0f / 60.0f);
        EXPECT_FALSE(input.backKeyDown());
    }
}

}  // namespace
}  // namespace taxi
