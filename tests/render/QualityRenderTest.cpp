// Graphics quality on the real GL path, desktop core and ES alike: the sun's
// shadows, edge smoothing, and the shadow map's projection.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowMap.h"

namespace taxi {
namespace {

constexpr int kWidth = 160, kHeight = 120;

class QualityRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RendererOptions options;
        options.window.offscreen = true;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.window.gles = GetParam();
        auto r = Renderer::create(options, runtime.log());
        ASSERT_NE(r, nullptr) << "offscreen GL is needed for these tests";
        runtime.addService(std::make_unique<Screen>(kWidth, kHeight));
        quality = &runtime.addService(std::make_unique<QualitySettings>());
        renderer = &runtime.addService(std::move(r));
        renderer->setCaptureFrames(true);
    }

    GameObject& addBox(const char* name, const Vec3& at, const Vec3& scale, const Color& color) {
        GameObject& o = runtime.createObject(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        o.addComponent<MeshFilter>(primitives::box());
        auto m = std::make_shared<Material>(Shader::find("Standard"));
        m->setColor(color);
        o.addComponent<MeshRenderer>(m);
        return o;
    }

    // A grey floor, a box floating above its middle, the sun straight above,
    // and a camera looking down at the floor from the side.
    void buildShadowScene() {
        GameObject& sun = runtime.createObject("Sun");
        sun.transform().setEulerAngles({90, 0, 0});
        sun.addComponent<Light>();
        addBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, {0.7f, 0.7f, 0.7f, 1});
        addBox("Block", {0, 2, 0}, {2, 0.5f, 2}, {0.2f, 0.4f, 0.9f, 1});
        GameObject& cam = runtime.createObject("Camera");
        cam.transform().setPosition({0, 6, -8});
        cam.transform().lookAt({0, 0, 1.5f});
        cam.addComponent<Camera>();
    }

    Color pixel(int x, int y) const { return toColor(renderer->lastFrame().at(x, y)); }
    // The floor right under the block, and floor well away from it, on screen.
    float brightness(const Vec3& world) const {
        const Camera* camera = runtime.findObjectOfType<Camera>();
        const Vec3 screen = camera->worldToScreenPoint(world);
        const Color c = pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
        return c.r + c.g + c.b;
    }

    Runtime runtime;
    Renderer* renderer = nullptr;
    QualitySettings* quality = nullptr;
};

TEST_P(QualityRender, RunsOnTheContextAskedFor) {
    EXPECT_EQ(renderer->window().glVersion().find("OpenGL ES") != std::string::npos, GetParam())
        << renderer->window().glVersion();
}

TEST_P(QualityRender, TheSunCastsShadowsFromMediumQualityUp) {
    buildShadowScene();
    const Vec3 under(0, 0, 0), away(4, 0, 4);
    quality->setQuality(GraphicsQuality::Low);
    runtime.frame(1.0f / 60);
    const float lowUnder = brightness(under), lowAway = brightness(away);
    EXPECT_NEAR(lowUnder, lowAway, 0.05f) << "no shadows at low quality";
    EXPECT_EQ(renderer->stats().shadowCasters, 0);

    for (GraphicsQuality q : {GraphicsQuality::Medium, GraphicsQuality::High}) {
        quality->setQuality(q);
        runtime.frame(1.0f / 60);
        EXPECT_LT(brightness(under), 0.7f * brightness(away)) << qualityName(q);
        EXPECT_NEAR(brightness(away), lowAway, 0.05f) << "sunlit floor keeps its light";
        EXPECT_GE(renderer->stats().shadowCasters, 2);
    }
}

// Pixels of a slanted dark-on-light edge that are neither colour: smoothing
// or multisampling makes some; a plain raster makes none.
int inBetweenPixels(const Image& frame) {
    int count = 0;
    for (int y = 10; y < kHeight - 10; ++y)
        for (int x = 10; x < kWidth - 10; ++x) {
            const Color c = toColor(frame.at(x, y));
            if (c.r > 0.15f && c.r < 0.85f) ++count;
        }
    return count;
}

TEST_P(QualityRender, EdgesAreSmoothedAboveLowQuality) {
    GameObject& cam = runtime.createObject("Camera");
    cam.transform().setPosition({0, 0, -5});
    Camera& camera = cam.addComponent<Camera>();
    camera.setClearFlags(ClearFlags::SolidColor);
    camera.setBackgroundColor({1, 1, 1, 1});
    GameObject& card = runtime.createObject("Card");
    card.transform().setEulerAngles({0, 0, 17});
    card.transform().setLocalScale({2, 2, 0.1f});
    card.addComponent<MeshFilter>(primitives::box());
    auto m = std::make_shared<Material>(Shader::find("Unlit"));
    m->setColor({0, 0, 0, 1});
    card.addComponent<MeshRenderer>(m);

    quality->setQuality(GraphicsQuality::Low);
    runtime.frame(1.0f / 60);
    EXPECT_EQ(inBetweenPixels(renderer->lastFrame()), 0);
    for (GraphicsQuality q : {GraphicsQuality::Medium, GraphicsQuality::High}) {
        quality->setQuality(q);
        runtime.frame(1.0f / 60);
        EXPECT_GT(inBetweenPixels(renderer->lastFrame()), 40) << qualityName(q);
    }
}

// A camera over a black background looking at one unlit card.
Camera& cardScene(Runtime& runtime, const Color& card, float cardScale) {
    GameObject& cam = runtime.createObject("Camera");
    cam.transform().setPosition({0, 0, -5});
    Camera& camera = cam.addComponent<Camera>();
    camera.setClearFlags(ClearFlags::SolidColor);
    camera.setBackgroundColor({0, 0, 0, 1});
    GameObject& o = runtime.createObject("Card");
    o.transform().setLocalScale({cardScale, cardScale, 0.1f});
    o.addComponent<MeshFilter>(primitives::box());
    auto m = std::make_shared<Material>(Shader::find("Unlit"));
    m->setColor(card);
    o.addComponent<MeshRenderer>(m);
    return camera;
}

TEST_P(QualityRender, ImageEffectsGradeGlowAndBlurTheFrame) {
    quality->setQuality(GraphicsQuality::Low);
    Camera& camera = cardScene(runtime, {1, 1, 1, 1}, 1.0f);
    runtime.frame(1.0f / 60);
    const int cx = kWidth / 2, cy = kHeight / 2;
    // Next to the card, where only glow can reach.
    const int gx = cx + 15;
    ASSERT_GT(pixel(cx, cy).r, 0.95f);
    ASSERT_LT(pixel(gx, cy).r, 0.02f);

    auto& glow = camera.gameObject().addComponent<GlowEffect>();
    glow.threshold = 0.5f;
    glow.intensity = 1.0f;
    runtime.frame(1.0f / 60);
    EXPECT_GT(pixel(gx, cy).r, 0.04f) << "light bleeds past the card's edge";
    glow.setEnabled(false);

    auto& grade = camera.gameObject().addComponent<ColorCorrection>();
    grade.saturation = 0;
    grade.contrast = 1;
    grade.warmth = 0;
    runtime.find("Card")->getComponent<MeshRenderer>()->materials()[0]->setColor({1, 0, 0, 1});
    runtime.frame(1.0f / 60);
    const Color grey = pixel(cx, cy);
    EXPECT_NEAR(grey.r, grey.g, 0.02f) << "no saturation left: red turns grey";
    EXPECT_NEAR(grey.g, 0.299f, 0.03f);
    grade.setEnabled(false);

    // The card goes; with blur a share of it stays on the next frame, then fades.
    auto& blur = camera.gameObject().addComponent<MotionBlur>();
    blur.blurAmount = 0.5f;
    runtime.frame(1.0f / 60);
    runtime.find("Card")->setActive(false);
    runtime.frame(1.0f / 60);
    const float trail = pixel(cx, cy).r;
    EXPECT_NEAR(trail, 0.5f, 0.05f);
    runtime.frame(1.0f / 60);
    EXPECT_NEAR(pixel(cx, cy).r, trail * 0.5f, 0.05f);
    EXPECT_GT(renderer->stats().postPasses, 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, QualityRender, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

TEST(SunViewProjection, CentresTheFocusAndSnapsItToWholeTexels) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, -1, 0.2f));
    const Vec3 focus(12.3f, 0, -40.7f);
    const Mat4 m = sunViewProjection(sun, focus, 50, 400, 1000);
    const Vec4 centre = m * Vec4(focus, 1);
    // A texel is 2 / 1000 of the map's clip width: the focus is within one of the centre.
    constexpr float kTexel = 2.0f / 1000;
    EXPECT_LT(std::abs(centre.x), kTexel);
    EXPECT_LT(std::abs(centre.y), kTexel);
    EXPECT_NEAR(centre.z, 0, 1e-4f);
    // Points along the sun differ only in depth, deeper further along it.
    const Vec4 below = m * Vec4(focus + sun * 100.0f, 1);
    EXPECT_NEAR(below.x, centre.x, 1e-4f);
    EXPECT_NEAR(below.z, 0.5f, 1e-4f);
    // A move smaller than a texel leaves the map where it was; a larger one moves it.
    const Mat4 nudged = sunViewProjection(sun, focus + Vec3(0.001f, 0, 0), 50, 400, 1000);
    const Mat4 moved = sunViewProjection(sun, focus + Vec3(3, 0, 0), 50, 400, 1000);
    const Vec4 fixedPoint(30, 5, 7, 1);
    EXPECT_EQ(Vec2(m * fixedPoint), Vec2(nudged * fixedPoint));
    EXPECT_GT(glm::length(Vec2(m * fixedPoint) - Vec2(moved * fixedPoint)), 0.05f);
}

TEST(CameraFieldOfView, PortraitViewsAreAsWideAsASquareOne) {
    Runtime runtime;
    Camera& camera = runtime.createObject("Camera").addComponent<Camera>();
    camera.setFieldOfView(60);
    EXPECT_FLOAT_EQ(camera.verticalFieldOfView(16.0f / 9), 60);
    EXPECT_FLOAT_EQ(camera.verticalFieldOfView(1), 60);
    // A point 30 degrees to the side, at the edge of a square 60-degree view.
    const Vec3 side(std::tan(glm::radians(30.0f)), 0, 1);
    for (float aspect : {1.0f, 0.75f, 1080.0f / 2340}) {
        const Vec4 clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * Vec4(side, 1);
        EXPECT_NEAR(std::abs(clip.x / clip.w), 1, 1e-3f) << aspect;
    }
    EXPECT_FLOAT_EQ(camera.verticalFieldOfView(0.1f), Camera::kMaxPortraitFieldOfView);
}

TEST(GraphicsQuality, NamesAndLevelsRoundTrip) {
    QualitySettings settings;
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
        EXPECT_EQ(parseQuality(qualityName(q)), q);
        settings.setQuality(q);
        EXPECT_EQ(settings.quality(), q);
    }
    for (const char* bad : {"", "Medium", "ultra", "low "}) EXPECT_FALSE(parseQuality(bad).has_value()) << bad;
    // Image effects switch on above level 2: high has them, medium and low not.
    settings.setQuality(GraphicsQuality::Medium);
    EXPECT_LE(settings.level(), 2);
    settings.setQuality(GraphicsQuality::High);
    EXPECT_GT(settings.level(), 2);
}

TEST(GraphicsQuality, SoftwareRasterisersFilterWithoutAnisotropyAtEveryQuality) {
    // A software rasteriser takes each anisotropic tap on the CPU: at 4 taps
    // a high frame of the city took seconds. GPUs keep theirs from medium up.
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
        const RenderFeatures f = renderFeaturesFor(q);
        EXPECT_LE(f.softwareAnisotropy, 1.0f) << qualityName(q);
        EXPECT_LE(f.softwareAnisotropy, f.anisotropy) << qualityName(q);
    }
    EXPECT_GT(renderFeaturesFor(GraphicsQuality::High).anisotropy, 1.0f);
}

}  // namespace
}  // namespace taxi
