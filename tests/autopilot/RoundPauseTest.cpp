// Pausing the seeded round holds the whole world: the taxi, the physics
// traffic and the gliding cars keep their poses, the traffic's timers stand
// still, and after the pause the traffic drives on as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SeededRound.h"
#include "hud/Controller_GUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "state/Controller_StaticValues.h"
#include "traffic/CarAI.h"
#include "traffic/Traffic_Mover.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;
constexpr float kFrame = 1.0f / 60.0f;

struct Pose {
    Transform* transform;
    Vec3 position;
    Quat rotation;
};

void playSeconds(Runtime& rt, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) rt.frame(kFrame);
}

/// Respawns, seen as a traffic car rising more than 3 m in one frame.
struct RespawnWatch {
    std::vector<CarAI*> cars;
    std::vector<float> heights;
    int respawns = 0;
    explicit RespawnWatch(Runtime& rt) {
        rt.findObjectsOfType(cars);
        for (CarAI* car : cars) heights.push_back(car->transform().position().y);
    }
    void play(Runtime& rt, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            rt.frame(kFrame);
            for (std::size_t c = 0; c < cars.size(); ++c) {
                const float y = cars[c]->transform().position().y;
                if (y - heights[c] > 3) ++respawns;
                heights[c] = y;
            }
        }
    }
};

// Seed 5, paused from 60 s to 70 s: before, the physics cars drove on
// unsteered behind the pause panel, one wedged itself and was put back on
// the road every 6.5 s for the rest of the round.
TEST(RoundPause, TenSecondsOfPauseHoldEveryCarAndTheTrafficDrivesOnAfter) {
    test::SeededRound round(5, "pause");
    Runtime& rt = round.rt();
    playSeconds(rt, 60);
    ASSERT_EQ(S::currentGameState, S::GAME_PLAY);
    auto* screen = rt.find("UI Root")->getComponent<Controller_GUIController>();
    ASSERT_NE(screen, nullptr);

    std::vector<Rigidbody*> bodies;
    std::vector<Traffic_Mover*> movers;
    rt.findObjectsOfType(bodies);
    rt.findObjectsOfType(movers);
    std::vector<CarAI*> cars;
    rt.findObjectsOfType(cars);
    ASSERT_GE(cars.size(), 2u);
    ASSERT_GE(movers.size(), 2u);
    std::vector<Pose> poses;
    for (Rigidbody* b : bodies)
        poses.push_back({&b->transform(), b->transform().position(), b->transform().rotation()});
    for (Traffic_Mover* m : movers)
        poses.push_back({&m->transform(), m->transform().position(), m->transform().rotation()});
    std::vector<float> respawnCounters, reverseCounters;
    for (CarAI* car : cars) {
        respawnCounters.push_back(car->respawnCounter);
        reverseCounters.push_back(car->reverCounter);
    }
    const float clock = S::currentTime;

    screen->Clicked_Pause();
    float moved = 0, turned = 0;
    for (int i = 0; i < 10 * 60; ++i) {
        rt.frame(kFrame);
        for (const Pose& p : poses) {
            moved = std::max(moved, glm::distance(p.transform->position(), p.position));
            const Quat q = p.transform->rotation();
            turned = std::max({turned, std::abs(q.w - p.rotation.w), std::abs(q.x - p.rotation.x),
                               std::abs(q.y - p.rotation.y), std::abs(q.z - p.rotation.z)});
        }
    }
    EXPECT_EQ(moved, 0.0f) << "a body or a gliding car moved during the pause";
    EXPECT_EQ(turned, 0.0f) << "a body or a gliding car turned during the pause";
    for (std::size_t c = 0; c < cars.size(); ++c) {
        EXPECT_EQ(cars[c]->respawnCounter, respawnCounters[c]) << "car " << c;
        EXPECT_EQ(cars[c]->reverCounter, reverseCounters[c]) << "car " << c;
    }
    EXPECT_EQ(S::currentTime, clock);

    screen->Clicked_Resume();
    ASSERT_EQ(S::currentGameState, S::GAME_PLAY);
    std::vector<Vec3> before;
    for (CarAI* car : cars) before.push_back(car->transform().position());
    RespawnWatch watch(rt);
    watch.play(rt, 60);
    std::printf("respawns in the minute after the pause: %d\n", watch.respawns);
    EXPECT_LE(watch.respawns, 1) << "traffic put back on the road again and again";
    for (std::size_t c = 0; c < cars.size(); ++c)
        EXPECT_GT(glm::distance(cars[c]->transform().position(), before[c]), 100.0f) << "car " << c << " drives on";
}

}  // namespace
}  // namespace taxi
