// DetailRange: the chunks near the main camera drawn, looked at again once
// the camera has moved a few metres.
#include <gtest/gtest.h>

#include "content/DetailRange.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace taxi {
namespace {

struct DetailRangeTest : ::testing::Test {
    Runtime rt;
    DetailRange* range = nullptr;
    MeshRenderer* near = nullptr;  // a chunk at the origin
    MeshRenderer* far = nullptr;   // a chunk 400 m east
    Transform* eye = nullptr;

    void SetUp() override {
        GameObject& cam = rt.createObject("Eye");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        eye = &cam.transform();
        GameObject& city = rt.createObject("City");
        near = &rt.createObject("Near", &city).addComponent<MeshRenderer>();
        far = &rt.createObject("Far", &city).addComponent<MeshRenderer>();
        range = &city.addComponent<DetailRange>();
        range->range = 150;
        range->items = {{near, {-10, -10}, {10, 10}}, {far, {390, -10}, {410, 10}}};
        rt.frame(1.0f / 60);
    }
};

TEST_F(DetailRangeTest, DrawsTheChunksNearTheMainCamera) {
    EXPECT_TRUE(near->enabled());
    EXPECT_FALSE(far->enabled());
    eye->setPosition({400, 5, 0});
    rt.frame(1.0f / 60);
    EXPECT_FALSE(near->enabled());
    EXPECT_TRUE(far->enabled());
}

TEST_F(DetailRangeTest, LooksAgainOnlyOnceTheCameraHasMovedAFewMetres) {
    far->setEnabled(true);  // as if something had switched it on
    eye->setPosition({range->recheckAfter * 0.5f, 5, 0});
    rt.frame(1.0f / 60);
    EXPECT_TRUE(far->enabled()) << "looked again after half the distance";
    eye->setPosition({range->recheckAfter * 1.5f, 5, 0});
    rt.frame(1.0f / 60);
    EXPECT_FALSE(far->enabled());
    // A new range is looked at at once.
    range->range = 500;
    rt.frame(1.0f / 60);
    EXPECT_TRUE(far->enabled());
}

}  // namespace
}  // namespace taxi
