// Clips played by name: keyframed position, scale and alpha; stop and restart.
#include "ui/UiFixture.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace taxi::test {
namespace {

AnimationClip slideIn() {
    AnimationClip c;
    c.name = "showLowerMessage";
    c.y = AnimationCurve{{0, -100}, {0.5f, 0}};
    c.alpha = AnimationCurve{{0, 0}, {0.5f, 1}, {2.0f, 1}, {2.5f, 0}};
    c.scale = AnimationCurve{{0, 0.5f}, {0.5f, 1}};
    return c;
}

TEST_F(UiFixture, ClipPlaysByNameFromItsRestPose) {
    GameObject& banner = runtime.createObject("Sprite_LowerMessage", root);
    banner.transform().setLocalPosition({0, -300, 0});
    auto& label = banner.addComponent<Label>("message");
    auto& anim = banner.addComponent<Animation>();
    anim.addClip(slideIn());
    // An unknown name is reported by the return value and starts nothing.
    EXPECT_FALSE(anim.play("no such clip"));
    EXPECT_FALSE(anim.isPlaying());

    ASSERT_TRUE(anim.play("showLowerMessage"));
    EXPECT_TRUE(anim.isPlaying("showLowerMessage"));
    // play() applies the first key at once, before any step: -300 at rest plus -100 gives -400.
    EXPECT_NEAR(banner.transform().localPosition().y, -400, 1e-3f);
    for (int i = 0; i < 15; ++i) step();  // 0.25 s
    // Half way between the keys at 0 and 0.5 s; the wide tolerance leaves room for a curve that is
    // not a straight line.
    EXPECT_NEAR(banner.transform().localPosition().y, -350, 5);
    EXPECT_GT(label.alpha(), 0.2f);
    EXPECT_LT(label.alpha(), 0.8f);
    for (int i = 0; i < 60; ++i) step();  // 1.25 s: holding
    EXPECT_NEAR(banner.transform().localPosition().y, -300, 1e-3f);
    EXPECT_FLOAT_EQ(banner.transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(label.alpha(), 1);
    // 15 + 60 + 90 steps make 2.75 s, past the last alpha key at 2.5 s.
    for (int i = 0; i < 90; ++i) step();  // past the end: stays at the last key
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(label.alpha(), 0);
}

TEST_F(UiFixture, StopHaltsAndPlayRestartsFromTheStart) {
    GameObject& prompt = runtime.createObject("scorePrompt", root);
    prompt.addComponent<Label>();
    auto& anim = prompt.addComponent<Animation>();
    anim.addClip(slideIn());
    anim.play("showLowerMessage");
    // 0.2 s is still within the slide, so y would go on changing if stop() had no effect.
    for (int i = 0; i < 12; ++i) step();
    anim.stop();
    const float y = prompt.transform().localPosition().y;
    for (int i = 0; i < 12; ++i) step();
    EXPECT_FLOAT_EQ(prompt.transform().localPosition().y, y);
    EXPECT_FALSE(anim.isPlaying());
    // A new message restarts the clip rather than resuming it.
    anim.play("showLowerMessage");
    // The rest position is still 0, not the place where the clip was stopped; taking that as the
    // new rest would put y below -100.
    EXPECT_NEAR(prompt.transform().localPosition().y, -100, 1e-3f);
    EXPECT_NEAR(anim.clipTime(), 0, 1e-6f);
}

TEST_F(UiFixture, LoopingClipWrapsAround) {
    GameObject& o = runtime.createObject("Spinner", root);
    auto& anim = o.addComponent<Animation>();
    AnimationClip c;
    c.name = "Button";
    c.scale = AnimationCurve{{0, 1}, {0.5f, 1.2f}, {1, 1}};
    c.wrap = ClipWrap::Loop;
    anim.addClip(c);
    anim.play("Button");
    for (int i = 0; i < 90; ++i) step();  // 1.5 s: half way through the second loop
    EXPECT_TRUE(anim.isPlaying("Button"));
    // 1.5 s wraps to 0.5 s in a clip of 1 s, which is the key with the peak scale.
    EXPECT_NEAR(o.transform().localScale().x, 1.2f, 0.02f);
}

}  // namespace
}  // namespace taxi::test
