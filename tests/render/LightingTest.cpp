// The scene shaders on the real GL path, desktop core and ES alike: lamps,
// emission, gloss, sky reflection, tone mapping and mip levels.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

namespace taxi {
namespace {

// Draws very small scenes offscreen and judges the shaders by the pixels read back. The fixture
// creates the renderer, a screen of this size, the quality settings and a RenderSettings object;
// its helpers add boxes, cameras and lamps. A test changes a setting or a material, runs one frame
// and then reads the picture through centre() or brightness(), so a change without a frame after
// it would not be seen. Most checks compare brightness between two places or two states, with
// margins wide enough for both kinds of GL context. The last test builds its own renderer and
// looks at mip levels.
constexpr int kWidth = 160, kHeight = 120;

// The parameter picks the context: true for GLES, false for desktop GL.
class Lighting : public ::testing::TestWithParam<bool> {
protected:
    // The set-up is here and not in a constructor because ASSERT_NE leaves the function with a
    // plain return, which a constructor does not allow in GoogleTest.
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
        // r is empty after this move, so the null check has to come before it and later code goes
        // through the renderer pointer.
        renderer = &runtime.addService(std::move(r));
        // lastFrame() supplies the pixels for the checks, so capture has to be on before the first
        // frame.
        renderer->setCaptureFrames(true);
        // A scene object and not a service: runtime.clear() removes it and leaves this pointer
        // dangling, so a test that clears must create it again before going on.
        settings = &runtime.createObject("RenderSettings").addComponent<RenderSettings>();
    }

    // The material is shared with the renderer component, so the caller can change it later and
    // see the effect in the next frame.
    std::shared_ptr<Material> addBox(const char* name, const Vec3& at, const Vec3& scale, const Color& color,
                                     const char* shader = "Standard") {
        GameObject& o = runtime.createObject(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        o.addComponent<MeshFilter>(primitives::box());
        auto m = std::make_shared<Material>(Shader::find(shader));
        m->setColor(color);
        o.addComponent<MeshRenderer>(m);
        return m;
    }

    // Clears to plain black, so a pixel that no object covers adds nothing to a reading.
    Camera& addCamera(const Vec3& at, const Vec3& target) {
        GameObject& cam = runtime.createObject("Camera");
        cam.transform().setPosition(at);
        cam.transform().lookAt(target);
        Camera& c = cam.addComponent<Camera>();
        c.setClearFlags(ClearFlags::SolidColor);
        c.setBackgroundColor({0, 0, 0, 1});
        return c;
    }

    // The downward turn matters for spots; a point lamp shines the same in all directions.
    Light& addLamp(const Vec3& at, LightType type, float range) {
        GameObject& o = runtime.createObject("Lamp");
        o.transform().setPosition(at);
        o.transform().setEulerAngles({90, 0, 0});  // pointing down
        Light& l = o.addComponent<Light>();
        l.setType(type);
        l.setRange(range);
        l.setColor({1, 0.9f, 0.7f, 1});
        l.setIntensity(2);
        return l;
    }

    // A night: a dim floor seen from above, no sun.
    void buildNight() {
        settings->ambient = {0.05f, 0.05f, 0.08f, 1};
        settings->ambientGround = {0.02f, 0.02f, 0.02f, 1};
        settings->nightLights = 1;
        // One unit thick and centred at -0.5, so its top lies at y = 0, the height at which the
        // floor is sampled.
        addBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1});
        // The camera stands slightly off the vertical: looking straight down would be parallel to
        // the up axis, and lookAt could not tell which way is sideways.
        addCamera({0, 14, -0.01f}, {0, 0, 0});
    }

    // Projects a world point with the scene's camera and adds up the three channels of that pixel,
    // so the result runs from 0 to 3. The point has to be on the screen, and the scene needs a
    // camera and should have just one.
    float brightness(const Vec3& world) const {
        const Camera* camera = runtime.findObjectOfType<Camera>();
        const Vec3 s = camera->worldToScreenPoint(world);
        const Color c = toColor(renderer->lastFrame().at(static_cast<int>(s.x), static_cast<int>(s.y)));
        return c.r + c.g + c.b;
    }
    // The cameras in these tests look at the origin, so the middle pixel shows whatever stands
    // there.
    Color centre() const { return toColor(renderer->lastFrame().at(kWidth / 2, kHeight / 2)); }

    Runtime runtime;
    Renderer* renderer = nullptr;
    QualitySettings* quality = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_P(Lighting, APointLampLightsAPoolAtNightAboveLowQuality) {
    buildNight();
    addLamp({-4, 3, 0}, LightType::Point, 5);
    for (GraphicsQuality q : {GraphicsQuality::Medium, GraphicsQuality::High}) {
        quality->setQuality(q);
        runtime.frame(1.0f / 60);
        // The lamp hangs 3 above the floor with a range of 5. The edge point is 3.5 aside, 4.6
        // from the lamp and still in range. The far point is 9 aside, 9.5 from it and out of
        // range.
        const float under = brightness({-4, 0, 0}), edge = brightness({-4 + 3.5f, 0, 0}), away = brightness({5, 0, 0});
        EXPECT_GT(under, 0.8f) << qualityName(q);
        EXPECT_GT(under, edge + 0.2f) << "the pool fades toward its rim";
        EXPECT_LT(away, 0.15f) << "nothing beyond the lamp's range";
    }
    quality->setQuality(GraphicsQuality::Low);
    runtime.frame(1.0f / 60);
    EXPECT_LT(brightness({-4, 0, 0}), 0.15f) << "low quality draws no lamps";
}

TEST_P(Lighting, LampsAreOffByDay) {
    buildNight();
    addLamp({0, 3, 0}, LightType::Point, 5);
    settings->nightLights = 0;
    // Medium draws lamps at night, so the darkness here is due to nightLights at 0 and not to the
    // quality level.
    quality->setQuality(GraphicsQuality::Medium);
    runtime.frame(1.0f / 60);
    EXPECT_LT(brightness({0, 0, 0}), 0.15f);
}

TEST_P(Lighting, ASpotLightsOnlyInsideItsCone) {
    buildNight();
    Light& spot = addLamp({0, 3, 0}, LightType::Spot, 9);
    spot.setSpotAngle(40);
    quality->setQuality(GraphicsQuality::Medium);
    runtime.frame(1.0f / 60);
    // Straight below is inside the cone; 4 m aside is 53 degrees off its axis.
    EXPECT_GT(brightness({0, 0, 0}), 0.8f);
    // This point is 5 from the lamp and so within its range of 9; only the cone can keep it dark.
    EXPECT_LT(brightness({4, 0, 0}), 0.15f);
}

TEST_P(Lighting, EmissionGlowsAndTheEmissionMapFollowsTheNightLights) {
    quality->setQuality(GraphicsQuality::Medium);
    // With no ambient light and no lamp in the scene, what shows later can only be emission.
    settings->ambient = {0, 0, 0, 1};
    settings->ambientGround = {0, 0, 0, 1};
    auto card = addBox("Card", {0, 0, 0}, {3, 3, 0.1f}, {0.2f, 0.2f, 0.2f, 1});
    addCamera({0, 0, -5}, {0, 0, 0});
    runtime.frame(1.0f / 60);
    EXPECT_LT(centre().r, 0.05f) << "unlit by anything";

    card->setColor(Material::kEmissionColor, {1.5f, 0.1f, 0.1f, 1});
    runtime.frame(1.0f / 60);
    EXPECT_GT(centre().r, 0.9f);
    EXPECT_LT(centre().g, 0.3f);
    // The plain emission goes back to black, so the map is measured by itself.
    card->setColor(Material::kEmissionColor, {0, 0, 0, 1});

    auto windows = std::make_shared<Texture>(4, 4, Color{0.9f, 0.7f, 0.3f, 1});
    card->setTexture(Material::kEmissionMap, windows);
    settings->nightLights = 0;
    runtime.frame(1.0f / 60);
    EXPECT_LT(centre().r, 0.05f) << "windows are dark by day";
    settings->nightLights = 1;
    runtime.frame(1.0f / 60);
    EXPECT_GT(centre().r, 0.8f);
    EXPECT_GT(centre().r, centre().b + 0.3f) << "in the map's colour";
    // The map's red of 0.9 times 0.5 gives the 0.45 expected below.
    settings->nightLights = 0.5f;
    runtime.frame(1.0f / 60);
    EXPECT_NEAR(centre().r, 0.45f, 0.08f) << "half lit at half the night lights";
}

TEST_P(Lighting, ToneMappingRollsLightAboveWhiteOffAndKeepsMidTones) {
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium}) {
        quality->setQuality(q);
        // Unlit takes no light from the scene, so the input to the tone mapping is known exactly:
        // the colour plus the emission.
        auto card = addBox("Card", {0, 0, 0}, {3, 3, 0.1f}, {0.5f, 0.5f, 0.5f, 1}, "Unlit");
        addCamera({0, 0, -5}, {0, 0, 0});
        runtime.frame(1.0f / 60);
        EXPECT_NEAR(centre().r, 0.5f, 0.02f) << qualityName(q);
        // White comes out just below white, and what is brighter still brighter: rolled off, not clipped.
        card->setColor(Material::kEmissionColor, {0.5f, 0.5f, 0.5f, 1});
        runtime.frame(1.0f / 60);
        // Colour and emission add up to 0.5 + 0.5 = 1.0, exactly white.
        const float white = centre().r;
        // Now 0.5 + 1.0 = 1.5. A plain clip would make this equal to white; here it has to end
        // above the 0.985 that white stays under.
        card->setColor(Material::kEmissionColor, {1.0f, 1.0f, 1.0f, 1});
        runtime.frame(1.0f / 60);
        const float brighter = centre().r;
        EXPECT_GT(white, 0.93f) << qualityName(q);
        EXPECT_LT(white, 0.985f) << qualityName(q);
        EXPECT_GT(brighter, 0.99f) << qualityName(q);
        // Without this the second round would have two cards and two cameras. The services survive
        // it, so the renderer and the quality settings stay in use.
        runtime.clear();
        settings = &runtime.createObject("RenderSettings").addComponent<RenderSettings>();
    }
}

TEST_P(Lighting, GlossGivesASunHighlightAndReflectivityTheSky) {
    quality->setQuality(GraphicsQuality::Medium);
    settings->ambient = {0.1f, 0.1f, 0.1f, 1};
    settings->ambientGround = {0.1f, 0.1f, 0.1f, 1};
    settings->skyTop = {0.1f, 0.3f, 0.9f, 1};
    settings->fogColor = {0.6f, 0.7f, 0.9f, 1};
    // The sun shines along +z onto a card facing -z; the camera looks from -z: a mirror angle.
    GameObject& sun = runtime.createObject("Sun");
    sun.transform().setEulerAngles({0, 0, 0});
    // A weak sun on a nearly black card keeps the matte picture dark, so the highlight stands out
    // clearly against it.
    sun.addComponent<Light>().setIntensity(0.2f);
    auto card = addBox("Card", {0, 0, 0}, {3, 3, 0.1f}, {0.05f, 0.05f, 0.05f, 1});
    addCamera({0, 0, -5}, {0, 0, 0});
    runtime.frame(1.0f / 60);
    const float matte = centre().r + centre().g + centre().b;
    card->setFloat(Material::kGlossiness, 0.8f);
    runtime.frame(1.0f / 60);
    const float glossy = centre().r + centre().g + centre().b;
    EXPECT_GT(glossy, matte + 0.5f) << "a highlight where the sun mirrors";
    // Gloss is taken back so that the next picture shows reflectivity alone.
    card->setFloat(Material::kGlossiness, 0);

    card->setFloat(Material::kReflectivity, 1);
    runtime.frame(1.0f / 60);
    const Color mirrored = centre();
    // matte is a sum of three channels, so a third of it is their average and can be compared with
    // a single one.
    EXPECT_GT(mirrored.b, matte / 3 + 0.05f) << "the horizon's colour mirrored";
    EXPECT_GT(mirrored.b, mirrored.r) << "a blue sky in it";
}

// Light past white rolls off by the brightest channel: a bright yellow keeps
// its hue rather than turning lemon as its red channel clips.
TEST_P(Lighting, ToneMappingKeepsTheHueOfBrightColours) {
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium}) {
        quality->setQuality(q);
        const Color yellow{0.96f, 0.76f, 0.07f, 1};
        auto card = addBox("Card", {0, 0, 0}, {3, 3, 0.1f}, yellow, "Unlit");
        addCamera({0, 0, -5}, {0, 0, 0});
        // The emission repeats the paint's own colour, so the light is 1, 1.3 and 1.8 times the
        // yellow. At 1.8 red is 1.73 and green 1.37; clipping them one by one would bring both to
        // 1, while the true share of green to red is 0.76 / 0.96 = 0.79.
        for (const float over : {0.0f, 0.3f, 0.8f}) {
            card->setColor(Material::kEmissionColor, Color(Vec3(yellow) * over, 1));
            runtime.frame(1.0f / 60);
            const Color c = centre();
            EXPECT_NEAR(c.g / c.r, yellow.g / yellow.r, 0.04f) << qualityName(q) << " at " << 1 + over;
            // Blue must stay low as well: 0.07 * 1.8 is 0.13, and fading toward white would lift
            // it past 0.2.
            EXPECT_LT(c.b, 0.2f) << qualityName(q) << " at " << 1 + over;
        }
        runtime.clear();
        settings = &runtime.createObject("RenderSettings").addComponent<RenderSettings>();
    }
}

// Fill: a paint under dim, blue night light comes out brighter and keeps its
// own hue instead of sinking toward olive.
TEST_P(Lighting, FillKeepsAPaintsColourInDimTintedLight) {
    settings->ambient = {0.14f, 0.18f, 0.29f, 1};
    settings->ambientGround = {0.1f, 0.1f, 0.13f, 1};
    // The paint times the ambient gives red 0.96 * 0.14 = 0.134 and green 0.76 * 0.18 = 0.137. The
    // two are nearly equal, and that is the olive which fill has to prevent.
    const Color yellow{0.96f, 0.76f, 0.07f, 1};
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium}) {
        quality->setQuality(q);
        auto card = addBox("Card", {0, 0, 0}, {3, 3, 0.1f}, yellow);
        addCamera({0, 0, -5}, {0, 0, 0});
        runtime.frame(1.0f / 60);
        // Taken before the fill is set, as the base for the gain in red.
        const Color plain = centre();
        card->setFloat(Material::kFill, 0.35f);
        runtime.frame(1.0f / 60);
        const Color filled = centre();
        EXPECT_GT(filled.r, plain.r + 0.1f) << qualityName(q);
        // Hue: yellow's green-to-red share holds (olive has them equal).
        EXPECT_LT(filled.g / filled.r, 0.9f) << qualityName(q);
        // The paint's own share is 0.79, so the two limits hold it from both sides: not olive and
        // not orange.
        EXPECT_GT(filled.g / filled.r, 0.6f) << qualityName(q);
        runtime.clear();
        settings = &runtime.createObject("RenderSettings").addComponent<RenderSettings>();
        // The new RenderSettings object starts with its own defaults, so the night light has to be
        // set again for the second quality level.
        settings->ambient = {0.14f, 0.18f, 0.29f, 1};
        settings->ambientGround = {0.1f, 0.1f, 0.13f, 1};
    }
}

// Added light (a lamp's pool on the ground): brighter where its texture's
// alpha is high, nothing where it is clear.
TEST_P(Lighting, AddedLightBrightensWhatLiesUnderIt) {
    buildNight();
    quality->setQuality(GraphicsQuality::Medium);
    // Opaque on the left half, clear on the right (mipmapped and filtered as the city's textures).
    Image pool(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pool.set(x, y, Rgba8{255, 255, 255, static_cast<std::uint8_t>(x < 32 ? 255 : 0)});
    auto texture = std::make_shared<Texture>(std::move(pool));
    texture->setFilter(FilterMode::Trilinear);
    texture->setMipmaps(true);
    // Called once the filter and the mip levels are chosen, before the first frame draws the
    // texture.
    texture->apply();
    // A thin slab just over the floor: its top is at 0.06, clear of the floor's surface at 0. It
    // reaches from -4 to 4.
    auto added = addBox("Pool", {0, 0.05f, 0}, {8, 0.02f, 8}, {0.6f, 0.5f, 0.3f, 1}, "Additive");
    added->setMainTexture(texture);
    runtime.frame(1.0f / 60);
    // The samples at -2 and 2 lie in the middle of each half, away from the seam that filtering
    // blurs. The one at 6 is beyond the slab and gives the bare floor, which the clear half has to
    // match.
    const float under = brightness({-2, 0.07f, 0}), clear = brightness({2, 0.07f, 0}), off = brightness({6, 0, 0});
    EXPECT_GT(under, off + 0.8f);
    EXPECT_NEAR(clear, off, 0.05f);
}

// Runs the parameterised tests twice, once for each kind of context, and puts the context's name
// into the test's name.
INSTANTIATE_TEST_SUITE_P(Contexts, Lighting, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

// Stands outside the fixture and so runs once, on the default context. It needs no lamps or
// RenderSettings, because the card is unlit.
TEST(LightingMips, AFineCheckerFarAwayAveragesToGrey) {
    Runtime runtime;
    RendererOptions options;
    options.window.offscreen = true;
    options.window.width = kWidth;
    options.window.height = kHeight;
    auto r = Renderer::create(options, runtime.log());
    ASSERT_NE(r, nullptr);
    runtime.addService(std::make_unique<Screen>(kWidth, kHeight));
    runtime.addService(std::make_unique<QualitySettings>()).setQuality(GraphicsQuality::Low);
    Renderer& renderer = runtime.addService(std::move(r));
    renderer.setCaptureFrames(true);
    // One-pixel black and white squares, on a card a few screen pixels across.
    Image checker(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) checker.set(x, y, (x + y) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255});
    // Used with the texture's default filter and mip settings, so those defaults are under test
    // too.
    auto texture = std::make_shared<Texture>(std::move(checker));
    GameObject& card = runtime.createObject("Card");
    card.transform().setLocalScale({2, 2, 0.01f});
    card.addComponent<MeshFilter>(primitives::box());
    auto m = std::make_shared<Material>(Shader::find("Unlit"));
    m->setMainTexture(texture);
    card.addComponent<MeshRenderer>(m);
    GameObject& cam = runtime.createObject("Camera");
    // The camera is not turned and looks along +z, straight at the card 20 units away.
    cam.transform().setPosition({0, 0, -20});
    cam.addComponent<Camera>().setClearFlags(ClearFlags::SolidColor);
    runtime.frame(1.0f / 60);
    // Five neighbouring pixels: without mip levels each would pick up just a few texels and swing
    // toward black or white. Averaged, half 0 and half 1 give 0.5.
    for (int dx = -2; dx <= 2; ++dx) {
        const Color c = toColor(renderer.lastFrame().at(kWidth / 2 + dx, kHeight / 2));
        EXPECT_NEAR(c.r, 0.5f, 0.12f) << dx << ": mip levels blend the squares, no black or white speckle";
    }
}

}  // namespace
}  // namespace taxi
