// The command line: flags, values and the usage errors.
#include <gtest/gtest.h>

#include "app/Options.h"

namespace taxi {
namespace {

// These tests hand argument lists to parseOptions and look at the two halves of its result: an
// error text, empty on success, and the options read. Accepted lines are checked field by field,
// refused ones mostly by their exact message, so rewording an error means changing the table here.
// Limits are tried from both sides, with the last accepted value in one test and the first refused
// one in another. Rules about flags that need or exclude each other are covered as well, above all
// those of a replay.
TEST(Options, ParsesTheFlags) {
    // Values come in both forms, as the next argument and joined by an equals sign as in
    // --prefs=p.db.
    const ParseResult r = parseOptions({"--headless",
                                        "--scene",
                                        "Scene_TestTrack",
                                        "--seconds",
                                        "30",
                                        "--autopilot",
                                        "--prefs=p.db",
                                        "--seed",
                                        "7",
                                        "--report",
                                        "--size",
                                        "640x360",
                                        "--screenshot",
                                        "shot.png",
                                        "--services",
                                        "http://127.0.0.1:9",
                                        "--quality",
                                        "high",
                                        "--gles",
                                        "--script",
                                        "walk.txt",
                                        "--time",
                                        "night"});
    // Stops here on an error, since the fields below would then say nothing about the flags.
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Scene_TestTrack");
    // The seconds are optional, so their presence is asserted before they are dereferenced; the
    // seed below is treated the same way.
    ASSERT_TRUE(o.seconds);
    EXPECT_DOUBLE_EQ(*o.seconds, 30);
    EXPECT_TRUE(o.autopilot);
    EXPECT_EQ(o.prefs, "p.db");
    ASSERT_TRUE(o.seed);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_TRUE(o.report);
    // One value fills two fields: 640x360 is split at the x into width and height.
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.services, "http://127.0.0.1:9");
    EXPECT_EQ(o.script, "walk.txt");
    EXPECT_EQ(o.quality, "high");
    EXPECT_TRUE(o.gles);
    EXPECT_EQ(o.timeOfDay, "night");
}

TEST(Options, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A flag without its value, a value that does not fit and a value given to a plain flag each
    // have their own message. The texts nan, inf and 1e300 are all readable as floating-point
    // numbers, so refusing them takes a range check on top of the parsing.
    const Case cases[] = {
        {{"--fly"}, "unknown option: --fly"},
        {{"--frames"}, "option --frames needs a value N"},
        {{"--frames", "ten"}, "bad value for --frames: ten"},
        {{"--frames", "-3"}, "bad value for --frames: -3"},
        {{"--seconds", "nan"}, "bad value for --seconds: nan"},
        {{"--seconds", "inf"}, "bad value for --seconds: inf"},
        {{"--seconds", "1e300"}, "bad value for --seconds: 1e300"},
        {{"--seconds", "-0.5"}, "bad value for --seconds: -0.5"},
        {{"--services", "ftp://127.0.0.1:8080"}, "bad value for --services: ftp://127.0.0.1:8080"},
        {{"--services", "http://"}, "bad value for --services: http://"},
        {{"--services", "127.0.0.1:8080"}, "bad value for --services: 127.0.0.1:8080"},
        {{"--services", "http://user@evil.example"}, "bad value for --services: http://user@evil.example"},
        {{"--services", "http://h/?x=1"}, "bad value for --services: http://h/?x=1"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--size", "10x10"}, "bad value for --size: 10x10 (each side 64 to 4096 pixels)"},
        // A frame is read back into a picture, and pictures stop at 4096 a side.
        {{"--size", "4097x64"}, "bad value for --size: 4097x64 (each side 64 to 4096 pixels)"},
        {{"--size", "64x8192"}, "bad value for --size: 64x8192 (each side 64 to 4096 pixels)"},
        {{"--seconds", "1", "--frames", "2"}, "use either --seconds or --frames"},
        {{"--scene", ""}, "bad value for --scene: "},
        {{"--quality", "ultra"}, "bad value for --quality: ultra"},
        {{"--time", "noon"}, "bad value for --time: noon"},
    };
    // The failure text names only the first argument; the expected message, printed with it, tells
    // apart the cases that share a flag.
    for (const Case& c : cases) EXPECT_EQ(parseOptions(c.args).error, c.error) << c.args.front();
}

TEST(Options, TakesTheLongestRunsAndEveryServiceAddressForm) {
    // A billion seconds is still accepted while 1e300 is refused above, so the upper limit lies
    // somewhere between them.
    const ParseResult longRun = parseOptions({"--seconds", "1e9"});
    ASSERT_EQ(longRun.error, "");
    EXPECT_DOUBLE_EQ(*longRun.options.seconds, 1e9);
    // Covers a bare host name, a port with a trailing slash, and an upper-case scheme with a
    // bracketed IPv6 address and a path. The address is kept exactly as typed, neither lower-cased
    // nor trimmed.
    for (const char* url : {"https://scores.example.org", "http://127.0.0.1:8080/", "HTTP://[::1]:9/base"}) {
        const ParseResult r = parseOptions({"--services", url});
        EXPECT_EQ(r.error, "") << url;
        EXPECT_EQ(r.options.services, url);
    }
}

TEST(Options, TakesTheLargestFrameAPictureHolds) {
    // Both ends of the allowed range at once: 4096 and 64 are themselves accepted, while 4097 is
    // refused in the table above.
    const ParseResult r = parseOptions({"--size", "4096x64"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.width, 4096);
    EXPECT_EQ(r.options.height, 64);
}

TEST(Options, AReplayRunsHeadlessOnSettingsOfItsOwnAndNothingElseDrives) {
    // The accepted form: headless, a file to replay and a settings file named explicitly. A report
    // may be asked for as well.
    const ParseResult ok = parseOptions({"--headless", "--replay", "run.txt", "--prefs", "fresh.db", "--report"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.replay, "run.txt");
    EXPECT_TRUE(parseOptions({"--build-id"}).options.buildId);
    // Each list breaks the accepted form in one way: a needed flag is missing, something else
    // would drive or pick the scene, or the replay file's name is empty. Only the presence of an
    // error is checked, not its wording. The first list spells out its type because the element
    // type of the whole is deduced from it; the bare braces after it give none.
    for (const std::vector<std::string>& bad : {
             std::vector<std::string>{"--replay", "run.txt", "--prefs", "fresh.db"},  // a window
             {"--headless", "--replay", "run.txt"},                                   // the player's own settings
             {"--headless", "--replay", "run.txt", "--prefs", "f.db", "--autopilot"},
             {"--headless", "--replay", "run.txt", "--prefs", "f.db", "--script", "s.txt"},
             {"--headless", "--replay", "run.txt", "--prefs", "f.db", "--scene", "Scene_Game"},
             {"--headless", "--replay", "", "--prefs", "f.db"},
         })
        EXPECT_NE(parseOptions(bad).error, "") << bad.size();
}

TEST(Options, UsageListsEveryFlag) {
    const std::string text = usage();
    // A plain substring search, so the help text's order, layout and wording can change freely as
    // long as these flags appear in it.
    for (const char* flag :
         {"--headless", "--scene", "--seconds", "--frames", "--autopilot", "--prefs", "--services", "--seed",
          "--screenshot", "--size", "--report", "--help", "--quality", "--gles", "--replay", "--build-id", "--time"})
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace taxi
