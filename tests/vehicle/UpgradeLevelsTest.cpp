// The garage's levels as the driver feels them, on the test track: each top
// speed level reaches its speed within 25 s flat out and gets to 60 mph
// sooner, each steering level turns tighter, each tyre level grips harder and
// stops shorter; a weakened car is held to its share of the top speed; the
// track holds a flat-out run at the highest level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "content/TestTrackScene.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/DrivingReport.h"
#include "vehicle/VehicleController.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;
constexpr float kFrame = 1.0f / 60.0f;

struct Levels {
    int speed = 0, steer = 0, tyre = 0;
};

struct TrackRun {
    Runtime rt;
    PlayerCarController* car = nullptr;
    DrivingReport* report = nullptr;

    explicit TrackRun(const Levels& levels) {
        S::ResetStatics();
        SettingsStore& prefs = rt.addService(SettingsStore::inMemory(rt.log()));
        (void)prefs.setInt("speed_CurrentSelected", levels.speed);
        (void)prefs.setInt("steer_CurrentSelected", levels.steer);
        (void)prefs.setInt("tyre_CurrentSelected", levels.tyre);
        rt.addService(std::make_unique<Input>(false));
        rt.addService(std::make_unique<PhysicsWorld>());
        rt.registerScene("Scene_TestTrack", buildTestTrackScene);
        rt.loadSceneImmediately("Scene_TestTrack");
        car = rt.find("Car")->getComponent<PlayerCarController>();
        report = rt.find("TestTrack")->getComponent<DrivingReport>();
        S::currentControl = 2;
        frames(0.5f);  // settles on the start line
    }
    ~TrackRun() { S::ResetStatics(); }

    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) rt.frame(kFrame);
    }
    [[nodiscard]] float mph() const { return glm::length(car->body()->velocity()) * 2.237f; }

    /// Flat out from the start line for the time; the speed at the end, mph.
    float flatOut(float seconds) {
        S::isAccPressed = true;
        frames(seconds);
        S::isAccPressed = false;
        return mph();
    }

    /// On the open lawn, full right lock at a steady walking pace.
    void circle(float targetMph, float seconds) {
        car->transform().setPosition({400, 0, -600});
        frames(0.5f);
        S::isPressed = S::isRightPressed = true;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            S::isAccPressed = mph() < targetMph;
            rt.frame(kFrame);
        }
        S::isPressed = S::isRightPressed = S::isAccPressed = false;
    }

    /// Up to the speed on the open lawn, then the brake to rest.
    void stopFrom(float fromMph) {
        car->transform().setPosition({400, 0, -600});
        frames(0.5f);
        S::isAccPressed = true;
        for (int i = 0; i < 60 * 30 && mph() < fromMph; ++i) rt.frame(kFrame);
        S::isAccPressed = false;
        S::isBrakePressed = true;
        for (int i = 0; i < 60 * 15 && mph() > 0.2f; ++i) rt.frame(kFrame);
        frames(0.2f);  // at rest, before reverse would engage
        S::isBrakePressed = false;
    }
};

TEST(UpgradeLevels, TopSpeedLevelsReachTheirSpeedsAndPullHarder) {
    const std::array<float, 4> kAdvertised{80, 100, 120, 150};
    std::array<float, 4> reached{}, toSixty{};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        TrackRun run({level, 0, 0});
        reached[static_cast<std::size_t>(level)] = run.flatOut(25);
        toSixty[static_cast<std::size_t>(level)] = static_cast<float>(run.report->zeroToSixtySeconds());
        const float top = kAdvertised[static_cast<std::size_t>(level)];
        EXPECT_NEAR(reached[static_cast<std::size_t>(level)], top, 2.0f) << "after 25 s flat out";
        EXPECT_NEAR(run.report->topSpeedMph(), top, 2.0f) << "the report's top speed";
        EXPECT_NEAR(run.report->topSpeedLimitMph(), top, 1e-3f);
        EXPECT_GT(toSixty[static_cast<std::size_t>(level)], 0) << "the report's 0-60 time";
    }
    EXPECT_GE(reached[1], reached[0] + 10) << "the first level is felt";
    for (std::size_t level = 1; level < 4; ++level) {
        EXPECT_GT(reached[level], reached[level - 1] + 10) << "level " << level;
        EXPECT_LT(toSixty[level], toSixty[level - 1] - 0.2f) << "level " << level << " gets to 60 mph sooner";
    }
}

TEST(UpgradeLevels, SteeringLevelsTurnTighter) {
    std::array<float, 4> radius{};
    for (int level = 0; level < 4; ++level) {
        TrackRun run({0, level, 0});
        run.circle(8, 8);
        radius[static_cast<std::size_t>(level)] = run.report->tightestTurnMetres();
        EXPECT_GT(radius[static_cast<std::size_t>(level)], 3.0f) << "level " << level;
    }
    for (std::size_t level = 1; level < 4; ++level)
        EXPECT_LT(radius[level], radius[level - 1] * 0.98f) << "level " << level << " turns tighter";
    EXPECT_LT(radius[3], radius[0] * 0.9f) << "the top level turns at least 10 % tighter";
}

TEST(UpgradeLevels, TyreLevelsGripHarderAndStopShorter) {
    std::array<float, 4> grip{}, stop{};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        TrackRun turning({3, 0, level});
        turning.circle(30, 6);
        grip[static_cast<std::size_t>(level)] = turning.report->peakLateralG();
        TrackRun braking({3, 0, level});
        braking.stopFrom(60);
        ASSERT_GE(braking.report->stopFromMph(), 60.0f);
        stop[static_cast<std::size_t>(level)] = braking.report->stopMetres();
        EXPECT_GT(stop[static_cast<std::size_t>(level)], 20.0f);
    }
    for (std::size_t level = 1; level < 4; ++level) {
        EXPECT_GT(grip[level], grip[level - 1]) << "level " << level << " corners harder";
        EXPECT_LT(stop[level], stop[level - 1] * 0.97f) << "level " << level << " stops shorter";
    }
}

// The test track's figures as the README's table gives them: the wheels'
// sub-stepping may change what a step costs, never how the taxi drives.
TEST(UpgradeLevels, TheTestTrackFiguresHold) {
    struct Row {
        float top, toSixty, circle, stop;
    };
    const Row kTable[] = {{80, 8.5f, 6.9f, 44}, {100, 6.1f, 6.6f, 42}, {120, 5.2f, 6.3f, 37}, {150, 4.9f, 6.0f, 35}};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const Row& want = kTable[level];
        TrackRun straight({level, 0, 0});
        EXPECT_NEAR(straight.flatOut(25), want.top, 2.0f);
        EXPECT_NEAR(straight.report->zeroToSixtySeconds(), want.toSixty, 0.15);
        TrackRun turning({0, level, 0});
        turning.circle(8, 8);
        EXPECT_NEAR(turning.report->tightestTurnMetres(), want.circle, 0.15);
        TrackRun braking({3, 0, level});
        braking.stopFrom(60);
        // The brake goes on at the first frame past 60 mph: the table's
        // distance is from 61 mph.
        const double from = braking.report->stopFromMph();
        EXPECT_NEAR(braking.report->stopMetres() * (61 / from) * (61 / from), want.stop, 2.0);
        std::printf("level %d: %.1f mph, 0-60 %.2f s, circle %.2f m, stop %.1f m from %.1f mph\n", level,
                    straight.mph(), straight.report->zeroToSixtySeconds(), turning.report->tightestTurnMetres(),
                    braking.report->stopMetres(), braking.report->stopFromMph());
    }
}

TEST(UpgradeLevels, TheTopSpeedScaleHoldsTheCarToItsShare) {
    const struct {
        float scale;
        float top;
    } kCases[] = {{1, 80}, {0.75f, 60}, {0.5f, 40}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        TrackRun run({0, 0, 0});
        run.car->setTopSpeedScale(c.scale);
        EXPECT_NEAR(run.car->topSpeedLimit(), c.top, 1e-3f);
        EXPECT_NEAR(run.flatOut(25), c.top, 2.0f);
    }
}

TEST(UpgradeLevels, TheTrackHoldsAFlatOutRunAtTheHighestLevel) {
    TrackRun run({3, 0, 0});
    S::isAccPressed = true;
    float lowest = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        run.rt.frame(kFrame);
        lowest = std::min(lowest, run.car->transform().position().y);
    }
    EXPECT_NEAR(run.mph(), 150, 2.0f) << "30 s flat out, still on the straight";
    EXPECT_GT(lowest, -0.5f) << "on the road all the way";
    // On past the end of the straight: the lawn and its wall keep it in the world.
    for (int i = 0; i < 60 * 30; ++i) {
        run.rt.frame(kFrame);
        lowest = std::min(lowest, run.car->transform().position().y);
    }
    S::isAccPressed = false;
    EXPECT_GT(lowest, -3.0f) << "it never falls below the lawn";
    EXPECT_LT(std::fabs(run.car->transform().position().z), 1100.0f);
    EXPECT_LT(std::fabs(run.car->transform().position().x), 1100.0f);
}

}  // namespace
}  // namespace taxi
