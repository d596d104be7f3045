// The graphics quality at start-up: the command line, then the stored choice,
// then a measurement that steps down while frames are slow.
#include <gtest/gtest.h>

#include "app/GraphicsQualityChoice.h"
#include "common/Log.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {
namespace {

using Verdict = QualityProbe::Verdict;

// Feeds the frames a probe skips, then `measured` frames of `seconds` each;
// the verdict of the last frame.
Verdict feed(QualityProbe& probe, double seconds, int measured = QualityProbe::kMeasuredFrames) {
    // The skipped frames last a whole second each, so a probe that counted them would show it in
    // its verdict.
    for (int i = 0; i < QualityProbe::kSkippedFrames; ++i) EXPECT_EQ(probe.addFrame(1.0), Verdict::Measuring);
    Verdict last = Verdict::Measuring;
    for (int i = 0; i < measured; ++i) last = probe.addFrame(seconds);
    return last;
}

TEST(QualityProbe, JudgesTheMedianOfTheMeasuredFrames) {
    // The step lies between the two middle cases: 1/51 s is about 19.6 ms and holds, 1/45 s is
    // about 22.2 ms and steps down.
    struct Case {
        double seconds;
        Verdict verdict;
    } cases[] = {{1.0 / 60, Verdict::Holds},
                 {1.0 / 51, Verdict::Holds},
                 {1.0 / 45, Verdict::StepDown},
                 {0.2, Verdict::StepDown}};
    for (const Case& c : cases) {
        QualityProbe probe;
        EXPECT_EQ(feed(probe, c.seconds), c.verdict) << c.seconds;
    }
    // One frame short of the full count there is no verdict yet, however slow the frames were.
    QualityProbe unfinished;
    EXPECT_EQ(feed(unfinished, 0.2, QualityProbe::kMeasuredFrames - 1), Verdict::Measuring);
    // A few long hitches (loading, a stall) do not move the median.
    QualityProbe hitches;
    for (int i = 0; i < QualityProbe::kSkippedFrames; ++i) (void)hitches.addFrame(1.0);
    Verdict v = Verdict::Measuring;
    // Every tenth frame takes 500 ms, which lifts the mean to about 65 ms, far past the limit; the
    // median stays at 16.7 ms.
    for (int i = 0; i < QualityProbe::kMeasuredFrames; ++i) v = hitches.addFrame(i % 10 == 0 ? 0.5 : 1.0 / 60);
    EXPECT_EQ(v, Verdict::Holds);
}

// The settings are created with the log, so the log is declared first and destroyed last. Each
// choice works on this one quality object, where the tests read its result.
struct ChoiceFixture : ::testing::Test {
    Log log;
    std::unique_ptr<SettingsStore> settings = SettingsStore::inMemory(log);
    QualitySettings quality;
};

TEST_F(ChoiceFixture, TheCommandLineWinsOverTheStoredChoiceAndStoresNothing) {
    (void)settings->setString(GraphicsQualityChoice::kKey, "low");
    // The quality given here stands for the command line's. It differs from the stored "low", so
    // the checks show which one won and that the stored one was left alone.
    GraphicsQualityChoice choice(*settings, quality, GraphicsQuality::High, true);
    EXPECT_EQ(quality.quality(), GraphicsQuality::High);
    EXPECT_FALSE(choice.measuring());
    EXPECT_EQ(settings->getString(GraphicsQualityChoice::kKey), "low");
}

TEST_F(ChoiceFixture, AStoredChoiceHoldsAndAForeignOneIsMeasuredAgain) {
    (void)settings->setString(GraphicsQualityChoice::kKey, "high");
    GraphicsQualityChoice stored(*settings, quality, std::nullopt, true);
    EXPECT_EQ(quality.quality(), GraphicsQuality::High);
    EXPECT_FALSE(stored.measuring());

    (void)settings->setString(GraphicsQualityChoice::kKey, "ultra");
    // The quality object still holds High from the choice above, so finding Medium shows that the
    // unknown name made this one set it afresh.
    GraphicsQualityChoice foreign(*settings, quality, std::nullopt, true);
    EXPECT_EQ(quality.quality(), GraphicsQuality::Medium);
    EXPECT_TRUE(foreign.measuring());
}

TEST_F(ChoiceFixture, UnpacedRunsKeepMediumWithoutStoringIt) {
    // Nothing is stored and nothing is asked for, so only the last argument, false here, keeps the
    // measurement from starting.
    GraphicsQualityChoice choice(*settings, quality, std::nullopt, false);
    EXPECT_EQ(quality.quality(), GraphicsQuality::Medium);
    EXPECT_FALSE(choice.measuring());
    EXPECT_FALSE(settings->hasKey(GraphicsQualityChoice::kKey));
}

}  // namespace
}  // namespace taxi
