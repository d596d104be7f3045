// Skid marks and the skid sound: quiet rolling leaves nothing, a locked wheel
// at speed lays a full-strength strip and raises the skid sound.
#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/render/Mesh.h"
#include "vehicle/VehicleFixture.h"

namespace taxi::test {
namespace {

// Triangles of a ring that are not degenerate: the drawn part of the strip.
int drawnQuads(const Mesh& mesh) {
    const auto tris = mesh.triangles();
    int drawn = 0;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
        if (tris[t] != tris[t + 1] && tris[t + 1] != tris[t + 2] && tris[t] != tris[t + 2]) ++drawn;
    return drawn / 2;
}

float strongestAlpha(const Mesh& mesh) {
    float a = 0;
    for (const Color& c : mesh.colors()) a = std::max(a, c.a);
    return a;
}

TEST_F(VehicleFixture, RollingStraightLaysNoMarksAndPlaysNoSkid) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(12, 10));
    S::isAccPressed = false;
    seconds(2);  // coasting
    for (WheelClassFree* w : controller->wheels()) {
        ASSERT_TRUE(w->rendSKDmarks);
        EXPECT_EQ(drawnQuads(*w->rendSKDmarks), 0);
    }
    const AudioSource* skid = car->findChild("Sound of skid")->getComponent<AudioSource>();
    EXPECT_LT(skid->volume(), 0.3f);
}

TEST_F(VehicleFixture, LockedWheelsAtSpeedLayAFullStrengthStripAndSqueal) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(45, 20));
    frames(20);                        // pedal released: a hard pedal would let go of the hand brake
    controller->handBrakeTrue = true;  // the rear wheels lock
    seconds(0.8f);
    ASSERT_GT(mph(), 20.0f);
    const Mesh& rear = *controller->_wheels.rightRearWheel.rendSKDmarks;
    EXPECT_GT(drawnQuads(rear), 5);
    EXPECT_NEAR(strongestAlpha(rear), 0.9f, 1e-4f);
    // A fresh strip begins across the mark at u = 0.
    EXPECT_EQ(rear.uv()[1], Vec2(0, 0));
    EXPECT_EQ(rear.uv()[0], Vec2(0, 1));
    EXPECT_EQ(drawnQuads(*controller->_wheels.rightFrontWheel.rendSKDmarks), 0) << "the front wheels roll";
    const AudioSource* skid = car->findChild("Sound of skid")->getComponent<AudioSource>();
    EXPECT_GE(skid->volume(), 0.3f * 1.5f);
}

}  // namespace
}  // namespace taxi::test
