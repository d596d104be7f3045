// Input scripts: the parser's good and bad lines, and the player driving a
// logic-only UI frame by frame.
#include <gtest/gtest.h>

#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "ui/UiFixture.h"

namespace taxi {
namespace {

// Checks scripts at two levels. The parse tests hand text to parseScript and compare the steps, or
// the line and exact wording of the first error. The player tests give parsed steps to a
// ScriptPlayer, advance a UI by 1/60 s a frame and read the outcome from the recorded button
// events or the input state. Input from a command is seen one frame after the command ran, so
// these tests step past the scripted time before they look.
TEST(ScriptParse, ReadsEveryCommand) {
    const Script s = parseScript(
        "# from launch\n"
        "\n"
        "1 tap UI Root/MainMenu/Butons_MainMenu/Button_Current\n"
        "  +0.5   tap-at 640 360  \r\n"
        "2 down 10 20\n"
        "2 move 30.5 40\n"
        "+0 up 50 60\n"
        "3 swipe 900 400 300 410\n"
        "+1 swipe 0 0 100 0 0.5\n"
        "5 key Escape\n"
        "5 press w\n"
        "6 release F11\n"
        "7 back\n"
        "8 screenshot docs/menu main.png\n"
        "9 quit\n"
        "9 type Jo Ann\n");
    // The message is built only on failure, so the error is not dereferenced when there is none.
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->reason;
    // Sixteen lines give fourteen steps: the comment and the blank line add none.
    ASSERT_EQ(s.steps.size(), 14u);
    const ScriptStep& tap = s.steps[0];
    EXPECT_EQ(tap.line, 3);
    EXPECT_EQ(tap.action, ScriptAction::Tap);
    EXPECT_EQ(tap.text, "UI Root/MainMenu/Butons_MainMenu/Button_Current");
    // A time with a plus is added to the step before: 1 + 0.5.
    EXPECT_DOUBLE_EQ(s.steps[1].at, 1.5);
    EXPECT_EQ(s.steps[1].from, Vec2(640, 360));
    EXPECT_EQ(s.steps[3].from, Vec2(30.5f, 40));
    EXPECT_DOUBLE_EQ(s.steps[4].at, 2);
    EXPECT_EQ(s.steps[5].to, Vec2(300, 410));
    // The length was left out on this line, so the default applies.
    EXPECT_FLOAT_EQ(s.steps[5].seconds, kScriptSwipeSeconds);
    // Counted from the time the previous swipe starts, not from its end: 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(s.steps[6].at, 4);
    EXPECT_FLOAT_EQ(s.steps[6].seconds, 0.5f);
    EXPECT_EQ(s.steps[7].key, Key::Escape);
    EXPECT_EQ(s.steps[8].key, Key::W);
    EXPECT_EQ(s.steps[9].key, Key::F11);
    EXPECT_EQ(s.steps[10].action, ScriptAction::Back);
    // The name runs to the end of the line, spaces included, as does the text of a type command.
    EXPECT_EQ(s.steps[11].text, "docs/menu main.png");
    EXPECT_EQ(s.steps[12].action, ScriptAction::Quit);
    EXPECT_EQ(s.steps[13].action, ScriptAction::Type);
    EXPECT_EQ(s.steps[13].text, "Jo Ann");
}

TEST(ScriptParse, StopsAtTheFirstBadLineWithItsNumberAndReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The wording is compared exactly, so a change to a parser message has to be made here too. A
    // time of nan is no number at all, while 1e7 is read as a number and then fails the range
    // check.
    const Case cases[] = {
        {"tap X", "bad time \"tap\": seconds like 2.5 or +0.5"},
        {"-1 quit", "bad time \"-1\": seconds like 2.5 or +0.5"},
        {"nan quit", "bad time \"nan\": seconds like 2.5 or +0.5"},
        {"++1 quit", "bad time \"++1\": seconds like 2.5 or +0.5"},
        {"1e7 quit", "time past 1000000 seconds"},
        {"0.5 quit", "time goes back: 0.5 is before the line above"},
        {"2", "missing command after the time"},
        {"2 fly", "unknown command \"fly\""},
        {"2 tap", "tap needs a scene path"},
        {"2 type", "type needs a text"},
        {"2 tap-at 10", "missing y"},
        {"2 tap-at 10 ten", "bad y \"ten\""},
        {"2 tap-at 10 inf", "bad y \"inf\""},
        {"2 move -1 5", "x out of range 0..16384"},
        {"2 down 1 2 3", "unexpected \"3\""},
        {"2 swipe 0 0 10", "missing y"},
        {"2 swipe 0 0 10 10 0", "swipe length out of range (0, 60] seconds"},
        {"2 swipe 0 0 10 10 soon", "bad swipe length \"soon\""},
        {"2 key", "missing key name"},
        {"2 key hyper", "unknown key \"hyper\""},
        {"2 press f13", "unknown key \"f13\""},
        {"2 back now", "unexpected \"now\""},
        {"2 screenshot", "screenshot needs a file name"},
        {"2 screenshot shot.jpg", "screenshot file must end in .png"},
    };
    for (const Case& c : cases) {
        // The bad line is always the third, after a step at 1 second. That is why 0.5 counts as
        // going back while the cases at 2 get past the time check.
        const Script s = parseScript(std::string("1 quit\n# note\n") + c.line + "\n3 quit\n");
        ASSERT_TRUE(s.error) << c.line;
        EXPECT_EQ(s.error->line, 3) << c.line;
        EXPECT_EQ(s.error->reason, c.reason) << c.line;
        // Only the step before the bad line is kept; the good line after it is not read.
        EXPECT_EQ(s.steps.size(), 1u) << c.line;
    }
}

TEST(ScriptParse, BoundsItsInput) {
    // The text is also one overlong line, so this shows that the total size is checked first.
    EXPECT_EQ(parseScript(std::string(kScriptMaxBytes + 1, '#')).error->reason, "script longer than 1 MiB");
    EXPECT_EQ(parseScript("1 tap " + std::string(kScriptMaxLine, 'x')).error->reason,
              "line longer than 4096 characters");
    // The length of 9 is given because a plain C string would end at the NUL and lose the
    // character under test.
    EXPECT_EQ(parseScript(std::string("1 tap a\0b", 9)).error->reason, "line holds a NUL character");
    EXPECT_FALSE(parseScript("").error);
    EXPECT_TRUE(parseScript("").steps.empty());
}

TEST(ScriptParse, KnowsTheKeyNames) {
    // Letter case does not matter, and names that are close but not valid, such as f0 and ab, give
    // Unknown.
    const std::pair<const char*, Key> keys[] = {
        {"a", Key::A},        {"Z", Key::Z},         {"0", Key::Num0},        {"9", Key::Num9},    {"f1", Key::F1},
        {"F12", Key::F12},    {"space", Key::Space}, {"ESCAPE", Key::Escape}, {"back", Key::Back}, {"left", Key::Left},
        {"f0", Key::Unknown}, {"ab", Key::Unknown},  {"", Key::Unknown}};
    for (const auto& [name, key] : keys) EXPECT_EQ(scriptKey(name), key) << name;
}

// ---- the player --------------------------------------------------------------

class ScriptPlayerTest : public test::UiFixture {
protected:
    // The runtime owns the player, and the returned reference is good only as long as the runtime
    // keeps it. With quitWhenDone left off, the run goes on after the last step so that a test can
    // look at the result.
    ScriptPlayer& play(const char* text, bool quitWhenDone = false) {
        Script s = parseScript(text);
        EXPECT_FALSE(s.error);
        return runtime.addService(std::make_unique<ScriptPlayer>(std::move(s.steps), quitWhenDone));
    }
    // Frames until the time reaches `seconds` (60 a second).
    void until(double seconds) {
        while (runtime.time().realtimeSinceStartup() < seconds - 1e-6 && !runtime.quitRequested()) step();
    }
};

TEST_F(ScriptPlayerTest, TapsAUiObjectByItsPathAtItsTime) {
    GameObject& panel = widget("Menu", nullptr, {200, 100}, {400, 300});
    button("Ok", &panel, {-50, 20}, {120, 60});
    ScriptPlayer& player = play("0.5 tap UI Root/Menu/Ok\n");
    until(0.5);
    EXPECT_TRUE(events.empty());
    step();  // the press is sampled one frame after the command ran
    step();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"Ok:press", "Ok:release", "Ok:click"}));
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.error());
}

TEST_F(ScriptPlayerTest, StopsTheRunOnATapThatCannotHappen) {
    button("Hidden", nullptr, {0, 0}, {100, 100}).gameObject().setActive(false);
    button("Under", nullptr, {300, 0}, {100, 100});
    // Same centre as Under but larger and added later, so it takes the touch meant for Under.
    button("Over", nullptr, {300, 0}, {200, 200});
    // A bare widget with no button on it, for the case of an object that is visible but takes no
    // touches.
    widget("Picture", nullptr, {-300, 0}, {100, 100});
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {"0 tap UI Root/Nothing", "no object \"UI Root/Nothing\""},
        {"0 tap UI Root/Hidden", "\"UI Root/Hidden\" is not active"},
        {"0 tap UI Root/Under", "\"UI Root/Under\" is covered by \"UI Root/Over\""},
        {"0 tap UI Root/Picture", "\"UI Root/Picture\" takes no touches"},
    };
    step();
    for (const Case& c : cases) {
        ScriptPlayer player(parseScript(std::string("0 back\n") + c.script).steps, false);
        player.beginFrame(runtime);
        ASSERT_TRUE(player.error()) << c.script;
        EXPECT_EQ(player.error()->line, 2);
        EXPECT_EQ(player.error()->reason, c.reason);
        EXPECT_TRUE(runtime.quitRequested());
    }
}

TEST_F(ScriptPlayerTest, KeysAreHeldForOneFrameAndPressesUntilReleased) {
    // Two commands with the same time run in the same frame, so both keys are seen down together
    // below.
    play("0.1 key escape\n0.1 press w\n0.5 release w\n");
    until(0.1);
    step();
    EXPECT_TRUE(input->keyDown(Key::Escape));
    EXPECT_TRUE(input->key(Key::W));
    step();
    EXPECT_TRUE(input->keyUp(Key::Escape));
    until(0.5);
    // Nothing has released W for 0.4 s, while Escape was already up one frame after it went down.
    EXPECT_TRUE(input->key(Key::W));
    step();
    EXPECT_FALSE(input->key(Key::W));
}

TEST_F(ScriptPlayerTest, ASwipeDragsThePointerOverItsLength) {
    play("0 swipe 1000 300 200 300 0.5\n");
    step();
    step();
    EXPECT_TRUE(input->pointerDown());
    EXPECT_EQ(input->pointerPosition(), Vec2(1000, 300));
    until(0.25);
    step();
    EXPECT_TRUE(input->pointerHeld());
    // 800 units in 0.5 s puts the pointer at 1000 - 400 = 600 halfway. It moves about 27 a frame,
    // so the tolerance of 30 allows for one frame of delay.
    EXPECT_NEAR(input->pointerPosition().x, 600, 30);
    until(0.5);
    step();
    step();
    EXPECT_TRUE(input->pointerUp());
    // The release lands exactly on the end point, not on the last position in between.
    EXPECT_EQ(input->pointerPosition(), Vec2(200, 300));
}

TEST_F(ScriptPlayerTest, QuitsWhenDoneOnlyAfterTheLastInputArrived) {
    button("Ok", nullptr, {0, 0}, {100, 100});
    play("0 tap UI Root/Ok\n", true);
    // The limit of 100 frames lets the test fail rather than hang if the player never asks to
    // quit.
    int frames = 0;
    while (!runtime.quitRequested() && frames < 100) step(), ++frames;
    // Press, release and click arrive in frames after the tap command has run; quitting as soon as
    // the steps ran out would lose them.
    EXPECT_EQ(events, (std::vector<std::string>{"Ok:press", "Ok:release", "Ok:click"}));
    EXPECT_LT(frames, 10);
}

TEST_F(ScriptPlayerTest, QuitCommandEndsTheRun) {
    // quitWhenDone is off here, so the loop can end early only through the quit command.
    play("0.2 quit\n");
    int frames = 0;
    while (!runtime.quitRequested() && frames < 100) step(), ++frames;
    // The twelfth frame of 1/60 s brings the clock to 0.2 s and runs it.
    EXPECT_EQ(frames, 12);
}

}  // namespace
}  // namespace taxi
