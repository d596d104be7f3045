// A headless world for traffic: physics, flat ground tagged "Terrain", the
// game in GAME_PLAY, and helpers to place waypoints and obstacles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

using S = Controller_StaticValues;

// Gives each test its own runtime with physics, in which the test places ground, obstacles and
// waypoints and then steps time in frames of 1/60 s. The objects belong to that runtime and last
// no longer than the test, while the game state is static and outlives it, so it is reset both
// before and after.
constexpr float kFrame = 1.0f / 60.0f;

struct TrafficFixture : ::testing::Test {
    Runtime rt;
    PhysicsWorld* world = nullptr;

    void SetUp() override {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        world = &rt.addService(std::make_unique<PhysicsWorld>());
    }
    void TearDown() override { S::ResetStatics(); }

    void ground() {
        GameObject& g = rt.createObject("Ground");
        g.setTag("Terrain");
        // The box is 1 thick and centred at y -0.5, so its top lies at y 0.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({400, 1, 400});
    }

    GameObject& box(const char* name, const Vec3& at, const Vec3& size, const char* tag = "Untagged") {
        GameObject& o = rt.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }

    std::vector<ObjectRef> waypoints(const std::vector<Vec3>& points) {
        std::vector<ObjectRef> refs;
        GameObject& parent = rt.createObject("Loop");
        for (std::size_t i = 0; i < points.size(); ++i) {
            GameObject& w = rt.createObject("Waypoint_" + std::to_string(i), &parent);
            w.transform().setPosition(points[i]);
            refs.push_back(&w);
        }
        return refs;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 1.9 s gives 114 frames even if the
    // float quotient falls just under 114.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
};

}  // namespace taxi::test
