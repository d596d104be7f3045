// Round recordings as text: what goes in comes out, and every bound and
// malformed text is refused on reading.
#include <gtest/gtest.h>

#include <string>

#include "app/RoundRecording.h"

namespace taxi {
namespace {

using Kind = RoundRecording::Kind;

// Builds one representative recording and checks its text form: encoding then decoding gives back
// an equal value, a recording over its bounds encodes to an empty string, and a malformed text
// decodes to nothing. Every test but the one on the build id starts from sample() and changes
// something in it, so sample() itself must stay within the bounds and carry only settings that
// decode accepts. Setting names are checked on reading, not on writing.
RoundRecording sample() {
    RoundRecording r;
    // Sixteen distinct bytes, a0 to af, so a lost or swapped byte shows in the buildHex() check.
    for (std::size_t i = 0; i < r.build.size(); ++i) r.build[i] = static_cast<std::uint8_t>(0xa0 + i);
    r.score = 1234;
    RoundRecording::Round round;
    round.seed = 0x0123456789abcdefULL;
    round.settings = {{"speed_CurrentSelected", 2}, {"totalCarHealth", 75}, {"currentControl", 2}};
    round.frames = 9000;
    round.paths = {"UI Root/Tutorial/Done", "UI Root/GamePlay/Pause"};
    // Frames may repeat but do not go down, and 8999 is the last frame index of a 9000-frame
    // round.
    round.events = {{0, Kind::Button, 0, 0, 0},     {0, Kind::Button, 2, 0, 0},
                    {3, Kind::KeyDown, 23, 0, 0},   {3, Kind::Drive, RoundRecording::kDriveAccelerate, 0, 0},
                    {40, Kind::KeyUp, 23, 0, 0},    {41, Kind::PadAxis, 0, 5, 0.75f},
                    {41, Kind::Tilt, 0, 0, -0.25f}, {8999, Kind::Button, 1, 1, 0}};
    r.rounds = {round, round};
    // The rounds differ only in their seed, which is enough for equality to fail if they come back
    // in the wrong order.
    r.rounds[1].seed = 42;
    return r;
}

TEST(RoundRecording, ReadsBackWhatItWrote) {
    const RoundRecording r = sample();
    const std::string text = r.encode();
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), RoundRecording::kMaxText);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << "form-safe without escapes";
    const auto back = RoundRecording::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    EXPECT_EQ(back->buildHex(), "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
}

TEST(RoundRecording, TenMinutesOfPedalChangesStaySmall) {
    RoundRecording r = sample();
    r.rounds.resize(1);
    r.rounds[0].events.clear();
    // 60 frames a second for 600 seconds gives 36000 frames; one event every 15 frames makes 2400
    // events.
    r.rounds[0].frames = 60 * 600;
    // A pedal change every quarter second for ten minutes.
    for (std::uint32_t f = 0; f < r.rounds[0].frames; f += 15)
        r.rounds[0].events.push_back({f, Kind::Drive, static_cast<std::uint8_t>((f / 15) % 4), 0, 0});
    const std::string text = r.encode();
    ASSERT_FALSE(text.empty());
    // For 2400 events this allows fewer than four characters each.
    EXPECT_LT(text.size(), 9000u);
    EXPECT_EQ(RoundRecording::decode(text), r);
}

TEST(RoundRecording, OverItsBoundsItIsNotWritten) {
    RoundRecording r = sample();
    // One event past the limit, all alike so that they compress well: the count is what is tested
    // here, not the text length.
    r.rounds[0].events.assign(RoundRecording::kMaxEvents + 1, {0, Kind::KeyDown, 1, 0, 0});
    EXPECT_TRUE(r.encode().empty()) << "too many events";
    // Starts again from a good sample, so that the previous excess cannot cause the next refusal.
    r = sample();
    r.rounds.resize(RoundRecording::kMaxRounds + 1);
    EXPECT_TRUE(r.encode().empty()) << "too many rounds";
    r = sample();
    // Input that does not compress: a text past kMaxText.
    r.rounds.resize(1);
    r.rounds[0].events.clear();
    // The xorshift state must not be zero, or every later value would be zero too and compress to
    // almost nothing.
    std::uint64_t x = 88172645463325252ULL;
    for (std::uint32_t f = 0; f < 20000; ++f) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        r.rounds[0].events.push_back({f, Kind::Tilt, 0, 0, static_cast<float>(x % 100000) / 1e5f});
    }
    // The events run from frame 0 to 19999, so the round needs 20000 frames to contain them.
    r.rounds[0].frames = 20000;
    EXPECT_TRUE(r.encode().empty()) << "text over its bound";
}

TEST(RoundRecording, RefusesMalformedTexts) {
    const std::string good = sample().encode();
    // The control: since the unedited text decodes, a refusal below comes from the edit.
    ASSERT_TRUE(RoundRecording::decode(good));
    struct Case {
        const char* what;
        std::string text;
    };
    std::string wrongMagic = good;
    // Picks a replacement that differs from what is there, so the text changes whatever its first
    // character is.
    wrongMagic[0] = wrongMagic[0] == 'A' ? 'B' : 'A';
    std::string damaged = good;
    damaged[good.size() / 2] = damaged[good.size() / 2] == 'A' ? 'B' : 'A';
    // The '+' replaces the character at index 40, so the length stays the same and only the
    // alphabet is broken.
    const Case cases[] = {
        {"empty", ""},
        {"not base64url", good.substr(0, 40) + "+" + good.substr(41)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"wrong header", wrongMagic},
        {"damaged stream", damaged},
        {"trailing text", good + "AAAA"},
        {"over the bound", std::string(RoundRecording::kMaxText + 4, 'A')},
    };
    for (const Case& c : cases) EXPECT_FALSE(RoundRecording::decode(c.text)) << c.what;
}

TEST(RoundRecording, CarriesOnlyTheSettingsARoundStartsFrom) {
    EXPECT_TRUE(RoundRecording::settingAllowed("speed_CurrentSelected"));
    EXPECT_TRUE(RoundRecording::settingAllowed("totalCarHealth"));
    EXPECT_FALSE(RoundRecording::settingAllowed("currentMoney"));
    EXPECT_FALSE(RoundRecording::settingAllowed("highScore"));
    RoundRecording r = sample();
    r.rounds[0].settings.push_back({"highScore", 999999});
    const std::string text = r.encode();
    // Encoding lets the extra setting through, so the refusal below is the reader's.
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(RoundRecording::decode(text)) << "a recording that sets the score it claims";
}

TEST(RoundRecording, TheBuildIdIsThisExecutablesOwn) {
    const auto id = selfBuildId();
    EXPECT_NE(id, (std::array<std::uint8_t, 16>{})) << "hashed /proc/self/exe";
    EXPECT_EQ(selfBuildId(), id);
    EXPECT_EQ(hexOf(id).size(), 32u);
}

}  // namespace
}  // namespace taxi
