// Injected input seen frame by frame: pointer edges, the primary pointer,
// keys and the back key, and the keyboard tilt.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace taxi {
namespace {

// Feeds made-up pointer, key and tilt events into an Input service and checks what it reports
// frame by frame. The runtime owns the service; a test injects events, calls step() to run one
// frame, then reads the state. Edge queries such as pointerDown() hold for a single frame, while
// held state lasts until the release.
class InputFrames : public ::testing::Test {
protected:
    InputFrames() : input(runtime.addService(std::make_unique<Input>(false))) {}
    void step(float dt = 0.1f) { runtime.frame(dt); }
    // Declared before `input`, since members are built in this order and the reference comes from
    // the service this runtime takes over.
    Runtime runtime;
    Input& input;
};

TEST_F(InputFrames, PrimaryPointerDownHeldUpOnePerFrame) {
    input.injectPointerDown({100, 200});
    step();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerUp());
    input.injectPointerMove({150, 210});
    step();
    EXPECT_FALSE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(150, 210));
    // The press position stays where the pointer went down, whatever moves follow.
    EXPECT_EQ(input.primaryPointer().pressPosition, Vec2(100, 200));
    input.injectPointerUp({160, 210});
    step();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(160, 210));
    // The released pointer is still reported on its release frame; it takes this further frame to
    // clear the edge and empty the list.
    step();
    EXPECT_FALSE(input.pointerUp());
    EXPECT_TRUE(input.pointers().empty());
}

TEST_F(InputFrames, FirstFingerStaysPrimaryWhileOthersComeAndGo) {
    input.injectPointerDown({10, 10}, 1);
    step();
    input.injectPointerDown({500, 10}, 2);
    step();
    EXPECT_EQ(input.pointers().size(), 2u);
    EXPECT_EQ(input.pointerPosition(), Vec2(10, 10));
    input.injectPointerUp({500, 10}, 2);
    step();
    EXPECT_FALSE(input.pointerUp());  // not the primary one
    EXPECT_TRUE(input.pointerHeld());
    input.injectPointerUp({10, 10}, 1);
    step();
    EXPECT_TRUE(input.pointerUp());
}

TEST_F(InputFrames, TapPressesThenReleasesOnTheNextFrame) {
    input.injectTap({40, 40});
    step();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_FALSE(input.pointerUp());
    step();
    EXPECT_TRUE(input.pointerUp());
}

TEST_F(InputFrames, KeysAndTheBackKey) {
    input.injectKey(Key::Escape, true);
    step();
    EXPECT_TRUE(input.backKeyDown());
    EXPECT_TRUE(input.key(Key::Escape));
    step();
    EXPECT_FALSE(input.backKeyDown());  // only on the frame it went down
    EXPECT_TRUE(input.key(Key::Escape));
    input.injectKey(Key::Escape, false);
    step();
    EXPECT_TRUE(input.keyUp(Key::Escape));
    input.injectKey(Key::Back, true);
    step();
    EXPECT_TRUE(input.backKeyDown());
}

TEST_F(InputFrames, KeyboardTiltMovesSmoothlyAndSettles) {
    EXPECT_EQ(input.acceleration(), Vec3(0, 0, -1));
    input.injectKey(Key::D, true);
    step(0.1f);
    EXPECT_NEAR(input.acceleration().x, Input::kKeyTiltRate * 0.1f, 1e-4f);
    // Ten more frames make 1.1 s in all: the tilt reaches 1 and stops there.
    for (int i = 0; i < 10; ++i) step(0.1f);
    EXPECT_NEAR(input.acceleration().x, 1, 1e-4f);
    input.injectKey(Key::D, false);
    // Swapping keys within one frame moves x one step down from 1, with no jump to the other side.
    input.injectKey(Key::Left, true);
    step(0.1f);
    EXPECT_NEAR(input.acceleration().x, 1 - Input::kKeyTiltRate * 0.1f, 1e-4f);
    // The vector keeps about 1 g whatever the tilt.
    EXPECT_NEAR(glm::length(input.acceleration()), 1, 1e-4f);
    // An override applies whole on the next frame, without the key tilt's smoothing.
    input.setAccelerationOverride(Vec3(0.9f, 0, -0.43f));
    step();
    EXPECT_EQ(input.acceleration(), Vec3(0.9f, 0, -0.43f));
}

}  // namespace
}  // namespace taxi
