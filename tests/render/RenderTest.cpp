// Offscreen rendering: a lit scene drawn through the real GL path, read back.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace taxi {
namespace {

// Every test gets its own Runtime holding a Renderer on a 160 by 120 offscreen window. A test
// places objects, runs runtime.frame and then checks either pixels of the captured picture,
// against thresholds instead of exact values, or the counters in renderer->stats().
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        RendererOptions options;
        options.window.offscreen = true;
        options.window.width = 160;
        options.window.height = 120;
        auto r = Renderer::create(options, runtime.log());
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use the
        // null renderer pointer.
        ASSERT_NE(r, nullptr) << "offscreen GL is needed for these tests";
        // Repeats the window size by hand, so the two have to be changed together.
        runtime.addService(std::make_unique<Screen>(160, 120));
        // The runtime owns the renderer from here on; the raw pointer is only valid while the
        // runtime keeps the service.
        renderer = &runtime.addService(std::move(r));
        // Needed before the first frame, because lastFrame() stays empty when no read-back was
        // asked for.
        renderer->setCaptureFrames(true);
    }

    // Each box gets a Material of its own, so its colour affects no other box. Tests that expect a
    // colour near full strength pass "Unlit"; the default shader is shaded by the lights.
    GameObject& addBox(const char* name, const Vec3& at, const Color& color, const char* shader = "Standard") {
        GameObject& o = runtime.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<MeshFilter>(primitives::box());
        auto m = std::make_shared<Material>(Shader::find(shader));
        m->setColor(color);
        o.addComponent<MeshRenderer>(m);
        return o;
    }

    Camera& addCamera(const Vec3& at, const Vec3& lookAt) {
        GameObject& o = runtime.createObject("Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(at);
        // Has to follow setPosition, since the direction depends on where the object stands at
        // that moment.
        o.transform().lookAt(lookAt);
        return o.addComponent<Camera>();
    }

    // Rows count from the top, the same way as worldToScreenPoint, so its x and y can be passed in
    // directly. Valid positions are 0 to 159 and 0 to 119.
    Color pixel(int x, int y) const { return toColor(renderer->lastFrame().at(x, y)); }

    Runtime runtime;
    Renderer* renderer = nullptr;
};

TEST_F(OffscreenRender, DrawsALitBoxInFrontOfTheSky) {
    GameObject& sun = runtime.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>();
    addBox("Red", {0, 0, 0}, {1, 0, 0, 1});
    addCamera({0, 0.5f, -4}, {0, 0, 0});
    runtime.frame(1.0f / 60);

    const Image& frame = renderer->lastFrame();
    ASSERT_EQ(frame.width(), 160);
    const Color centre = pixel(80, 60);
    // The box is shaded, so red only has to pass 0.3 instead of coming close to 1.
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(centre.g, 0.1f);
    // The corner shows sky, not the box and not the black of an empty frame.
    const Color corner = pixel(2, 2);
    EXPECT_GT(corner.b, corner.r);
    EXPECT_GT(corner.b, 0.3f);
    EXPECT_EQ(renderer->stats().culled, 0);
    EXPECT_GE(renderer->stats().drawCalls, 2);  // sky and box
}

TEST_F(OffscreenRender, RightOfTheCameraIsRightOnScreen) {
    // Handedness: +x is to the right of a camera looking along +z, +y is up.
    addBox("Right", {1.5f, 0, 0}, {0, 1, 0, 1}, "Unlit");
    addBox("Up", {0, 1.2f, 0}, {0, 0, 1, 1}, "Unlit");
    Camera& cam = addCamera({0, 0, -6}, {0, 0, 0});
    runtime.frame(1.0f / 60);

    const Vec3 right = cam.worldToScreenPoint({1.5f, 0, 0});
    const Vec3 up = cam.worldToScreenPoint({0, 1.2f, 0});
    // The camera looks straight at the origin, which lands on the middle of the picture, (80, 60).
    // A point to the right must have x above 80, and a higher point must have y below 60.
    EXPECT_GT(right.x, 80);
    EXPECT_NEAR(right.y, 60, 0.5f);
    EXPECT_LT(up.y, 60);
    // The z of a screen point is its depth in front of the camera: from z -6 to z 0 is 6.
    // screenToWorldPoint below needs this depth to recover the world position.
    EXPECT_NEAR(right.z, 6, 1e-3f);
    EXPECT_GT(pixel(static_cast<int>(right.x), static_cast<int>(right.y)).g, 0.9f);
    EXPECT_GT(pixel(static_cast<int>(up.x), static_cast<int>(up.y)).b, 0.9f);
    // A screen point maps back onto the same world point.
    const Vec3 back = cam.screenToWorldPoint(right);
    EXPECT_NEAR(back.x, 1.5f, 1e-3f);
    EXPECT_NEAR(back.y, 0, 1e-3f);
}

TEST_F(OffscreenRender, CullsWhatIsBehindOrBeyondTheFarPlane) {
    addBox("Seen", {0, 0, 0}, {1, 1, 1, 1});
    addBox("Behind", {0, 0, -20}, {1, 1, 1, 1});
    // With the camera at z -5 this box is 2005 units ahead, past the far plane the camera has by
    // default, while "Behind" lies 15 units at its back.
    addBox("Far", {0, 0, 2000}, {1, 1, 1, 1});
    Camera& cam = addCamera({0, 0, -5}, {0, 0, 0});
    // A solid clear leaves out the sky, which would otherwise count as a draw call; the single
    // call expected below is then the box "Seen".
    cam.setClearFlags(ClearFlags::SolidColor);
    runtime.frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().culled, 2);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(OffscreenRender, CamerasDrawInDepthOrderAndInactiveOnesNot) {
    addBox("Box", {0, 0, 0}, {1, 1, 0, 1}, "Unlit");
    Camera& back = addCamera({0, 0, -5}, {0, 0, 0});
    back.setClearFlags(ClearFlags::SolidColor);
    back.setBackgroundColor({0, 0, 1, 1});
    back.setDepth(0);
    // A later camera that clears to red over the whole frame hides the first one.
    Camera& front = addCamera({0, 0, -5}, {0, 0, 0});
    front.setClearFlags(ClearFlags::SolidColor);
    front.setBackgroundColor({1, 0, 0, 1});
    front.setDepth(1);
    // An empty mask lets this camera draw no objects, so its only contribution is the red clear.
    front.setCullingMask(0);
    runtime.frame(1.0f / 60);
    EXPECT_GT(pixel(80, 60).r, 0.9f);
    // Yellow also has full red, so it is the low green that proves the box is hidden.
    EXPECT_LT(pixel(80, 60).g, 0.1f);

    front.gameObject().setActive(false);
    runtime.frame(1.0f / 60);
    EXPECT_GT(pixel(80, 60).g, 0.9f);  // the yellow box through the first camera
    // Blue in the corner is the first camera's background, which shows that its clear is visible
    // again too.
    EXPECT_GT(pixel(2, 2).b, 0.9f);
}

TEST_F(OffscreenRender, FogBlendsDistantSurfacesIntoTheFogColour) {
    GameObject& env = runtime.createObject("Environment");
    auto& settings = env.addComponent<RenderSettings>();
    settings.fogMode = FogMode::Linear;
    settings.fogStart = 0;
    settings.fogEnd = 10;
    settings.fogColor = {0, 1, 0, 1};
    // Placed left of the centre so that it does not cover pixel (90, 50), where the far box is
    // sampled.
    addBox("Near", {-0.8f, 0, 1}, {1, 0, 0, 1}, "Unlit");
    GameObject& far = addBox("Far", {0, 0, 60}, {1, 0, 0, 1}, "Unlit");
    // Scaled by 20 about z 60, the front face comes to z 50. That is 52 units from the camera and
    // far beyond fogEnd, so the surface should be pure fog colour.
    far.transform().setLocalScale(Vec3(20));
    Camera& cam = addCamera({0, 0, -2}, {0, 0, 0});
    cam.setClearFlags(ClearFlags::SolidColor);
    // Black keeps the clear colour from passing for fog: green at the far pixel can only come from
    // a fogged surface.
    cam.setBackgroundColor({0, 0, 0, 1});
    runtime.frame(1.0f / 60);
    // The centre of the near box's front face, 2.5 units ahead of the camera. Linear fog from 0 to
    // 10 is about a quarter there, leaving roughly 0.75 of the red, above the 0.6 asked for.
    const Vec3 nearPt = cam.worldToScreenPoint({-0.8f, 0, 0.5f});
    const Color nearC = pixel(static_cast<int>(nearPt.x), static_cast<int>(nearPt.y));
    const Color farC = pixel(90, 50);
    EXPECT_GT(nearC.r, 0.6f);
    EXPECT_GT(farC.g, 0.95f);
    EXPECT_LT(farC.r, 0.05f);
}

TEST(OffscreenReadBack, AScreenshotRunReadsBackOnlyTheFrameItWrites) {
    Runtime runtime;
    RendererOptions options;
    options.window.offscreen = true;
    options.window.width = 96;
    options.window.height = 64;
    // Setting a path without setCaptureFrames is the case under test: only the frame to be
    // written, or one asked for explicitly, may be read back.
    options.screenshotPath = ::testing::TempDir() + "readback-last.png";
    auto made = Renderer::create(options, runtime.log());
    ASSERT_NE(made, nullptr) << "offscreen GL is needed for these tests";
    Renderer& renderer = runtime.addService(std::move(made));
    GameObject& o = runtime.createObject("Camera");
    auto& cam = o.addComponent<Camera>();
    cam.setClearFlags(ClearFlags::SolidColor);
    cam.setBackgroundColor({1, 0, 0, 1});
    for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60);
    EXPECT_TRUE(renderer.lastFrame().empty()) << "frames that are not written are not read back";

    // Asks for one frame only; the blue frame drawn later without a request leaves this red
    // picture in lastFrame().
    renderer.captureNextFrame();
    runtime.frame(1.0f / 60);
    ASSERT_FALSE(renderer.lastFrame().empty());
    EXPECT_GT(toColor(renderer.lastFrame().at(10, 10)).r, 0.95f);

    // A frame that ends the run is read back without being asked for.
    cam.setBackgroundColor({0, 0, 1, 1});
    runtime.frame(1.0f / 60);
    EXPECT_GT(toColor(renderer.lastFrame().at(10, 10)).r, 0.95f) << "not the last frame yet";
    // Quitting before the frame call makes that frame the last of the run, so its blue picture
    // replaces the red one.
    runtime.quit();
    runtime.frame(1.0f / 60);
    EXPECT_GT(toColor(renderer.lastFrame().at(10, 10)).b, 0.95f);
    renderer.finishFrames();
}

TEST(OffscreenReadBack, AFrameWiderThanAPictureGivesItsTopLeftPart) {
    Runtime runtime;
    RendererOptions options;
    options.window.offscreen = true;
    // One pixel wider than an Image can be, the smallest window that forces the picture to be cut.
    options.window.width = Image::kMaxSide + 1;
    options.window.height = 64;
    auto made = Renderer::create(options, runtime.log());
    ASSERT_NE(made, nullptr) << "offscreen GL is needed for these tests";
    Renderer& renderer = runtime.addService(std::move(made));
    renderer.setCaptureFrames(true);
    GameObject& o = runtime.createObject("Camera");
    auto& cam = o.addComponent<Camera>();
    cam.setClearFlags(ClearFlags::SolidColor);
    cam.setBackgroundColor({0, 1, 0, 1});
    runtime.frame(1.0f / 60);

    const Image& frame = renderer.lastFrame();
    ASSERT_EQ(frame.width(), Image::kMaxSide);
    ASSERT_EQ(frame.height(), 64);
    // Opposite corners of the cut picture. Both list entries must deduce to the same pair type, or
    // the loop does not compile.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{Image::kMaxSide - 1, 63}}) {
        const Color c = toColor(frame.at(x, y));
        EXPECT_GT(c.g, 0.95f) << x << "," << y;
        EXPECT_LT(c.r, 0.05f) << x << "," << y;
    }
}

}  // namespace
}  // namespace taxi
