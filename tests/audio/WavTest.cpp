// WAV decoding: supported formats round-trip; malformed files give silent
// clips with one log line.
#include <gtest/gtest.h>

#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace taxi {
namespace {

TEST(Wav, SixteenBitStereoRoundTrip) {
    AudioClip clip{"pair", 22050, 2, {0, 100, -100, 32767, -32768, 5}};
    Log log;
    auto back = decodeWav(encodeWav(clip), log, "pair");
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->samples, clip.samples);
}

TEST(Wav, EightBitSamplesWiden) {
    std::vector<std::uint8_t> wav = encodeWav(AudioClip{"x", 8000, 1, {0, 0}});
    // Rewrite as 8-bit: block align 1, bits 8, two samples 0x80 (silence) and 0xff.
    wav[32] = 1;
    wav[34] = 8;
    wav[40] = 2;
    wav[44] = 0x80;
    wav[45] = 0xff;
    wav.resize(46);
    Log log;
    auto clip = decodeWav(wav, log, "eight");
    ASSERT_EQ(clip->samples.size(), 2u);
    EXPECT_EQ(clip->samples[0], 0);
    EXPECT_EQ(clip->samples[1], 127 * 256);
}

TEST(Wav, BadFilesGiveSilentClipsWithOneLine) {
    std::vector<std::uint8_t> good = encodeWav(*synth::tone("t", 440, 0.1f));
    std::vector<std::uint8_t> badFormat = good;
    badFormat[20] = 2;  // ADPCM
    std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    for (const auto& bytes : {std::vector<std::uint8_t>{}, text, badFormat, noData}) {
        Log log;
        LogCapture capture(log);
        auto clip = decodeWav(bytes, log, "bad");
        EXPECT_TRUE(clip->samples.empty());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    // A truncated data chunk keeps what arrived.
    std::vector<std::uint8_t> cut = good;
    cut.resize(good.size() - 100);
    Log log;
    EXPECT_EQ(decodeWav(cut, log, "cut")->samples.size(), (good.size() - 44 - 100) / 2);
    LogCapture capture(log);
    EXPECT_TRUE(loadWav("/nonexistent.wav", log)->samples.empty());
    EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace taxi
