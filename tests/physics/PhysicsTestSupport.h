// The physics tests' fixture: a runtime with a physics world, stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "PhysicsScenes.h"

namespace taxi::test {

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(runtime.addService(std::make_unique<PhysicsWorld>())) {}
    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(0.02f);
    }
    void seconds(float s) { steps(static_cast<int>(s / 0.02f + 0.5f)); }

    Runtime runtime;
    PhysicsWorld& physics;
};

}  // namespace taxi::test
