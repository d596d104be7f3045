// End to end: the game as `taxi --headless --scene Scene_Game --autopilot
// --seed 1` runs it, without a renderer, at fixed 60 Hz frames. The
// built-in driver delivers every customer of wave 1 and wave 2 starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SeededRound.h"
#include "app/RunReport.h"
#include "platform/core/Runtime.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

TEST(RoundEndToEnd, AutopilotDeliversWaveOneAndWaveTwoStarts) {
    test::SeededRound round(1, "e2e");
    Runtime& rt = round.rt();
    const int money = S::currentMoney;
    const int score = S::currentScore;

    RunFigures figures;
    constexpr float kFrame = 1.0f / 60.0f;
    // Wave 1 is nine short trips; ten minutes of play is far more than it needs.
    while (S::currentWave < 2 && figures.frames < 600 * 60) {
        rt.frame(kFrame);
        ++figures.frames;
    }
    figures.simulatedSeconds = rt.time().timeAsDouble();
    std::printf("%s\n", buildRunReport(rt, figures).c_str());

    EXPECT_EQ(S::currentWave, 2);
    EXPECT_GE(S::totalDelivery, 9);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    // Wave 1 is all short trips: 20 money and 50 score each; knocks on
    // traffic, hydrants, posts and jumps can only add score.
    EXPECT_EQ(S::currentMoney - money, 20 * S::totalDelivery);
    EXPECT_GE(S::currentScore - score, 50 * S::totalDelivery);
    EXPECT_GT(S::currentRound_TimeLimit, 0);
    RecordProperty("deliveries", S::totalDelivery);
    RecordProperty("simulatedSeconds", static_cast<int>(figures.simulatedSeconds));
}

// One headless run of the game scene for a while: the report without wall
// time and the car's end position, and how far the car got from its start.
struct RoundRun {
    std::string report;
    float travelled = 0;
};

RoundRun runFor(std::uint64_t seed, int frames) {
    test::SeededRound round(seed, "repeat");
    Runtime& rt = round.rt();
    const Vec3 start = rt.find("Car")->transform().position();
    RunFigures figures;
    for (; figures.frames < static_cast<std::uint64_t>(frames); ++figures.frames) rt.frame(1.0f / 60.0f);
    figures.simulatedSeconds = rt.time().timeAsDouble();
    const Vec3 car = rt.find("Car")->transform().position();
    RoundRun run;
    run.report = buildRunReport(rt, figures);
    run.report += " car " + std::to_string(car.x) + " " + std::to_string(car.y) + " " + std::to_string(car.z);
    run.travelled = glm::length(car - start);
    return run;
}

TEST(RoundEndToEnd, TheSameSeedPlaysTheSameRoundAndAnotherSeedAnother) {
    const RoundRun a = runFor(7, 60 * 15);
    const RoundRun b = runFor(7, 60 * 15);
    EXPECT_GT(a.travelled, 20.0f) << "the autopilot drove off";
    EXPECT_EQ(a.report, b.report);
    const RoundRun other = runFor(9, 60 * 15);  // its first wave starts elsewhere
    EXPECT_GT(other.travelled, 20.0f);
    EXPECT_NE(other.report, a.report) << "another seed plays another round";
}

}  // namespace
}  // namespace taxi
