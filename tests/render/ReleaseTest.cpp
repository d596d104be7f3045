// Pictures and meshes that are only drawn: their memory copy goes once the
// renderer holds them, and they keep drawing as before; coverage-only
// pictures draw white with their alpha.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

namespace taxi {
namespace {

// Renders small offscreen frames and checks that picture and mesh data marked for release leaves
// main memory only once a frame has uploaded it, while drawing carries on from the GPU's copy.
// Pictures reach the screen through an overlay that covers the whole frame, meshes through a lit
// box in front of a camera. The tests share one order: mark the asset, hook it into the scene, run
// a frame, then look at readable() and at captured pixels. Marking alone frees nothing, so the
// frame in between is essential.
constexpr int kW = 160, kH = 120;

// One picture drawn over the whole frame in 2D, in a colour, while it lives.
class PictureLayer : public RenderOverlay {
public:
    // Holds the renderer by reference and the texture by raw pointer, owning neither, so both must
    // outlive the layer. The tests declare the texture first, and locals are destroyed in reverse
    // order.
    PictureLayer(Renderer& renderer, const Texture* texture, Color color)
        : renderer_(renderer), texture_(texture), color_(color) {
        renderer_.addOverlay(*this);
    }
    // Uses renderer_, so a layer must die before the Runtime that owns the renderer; a local in a
    // test body does, since the fixture's members go later.
    ~PictureLayer() override { renderer_.removeOverlay(*this); }
    // The renderer is given this object's address, and a copy would never have been added under
    // its own.
    PictureLayer(const PictureLayer&) = delete;
    PictureLayer& operator=(const PictureLayer&) = delete;
    void drawOverlay(Runtime&, Canvas2D& canvas) override {
        // The whole picture, 0 to 1 both ways, is stretched over the whole frame, so a point a
        // quarter of the way across the frame shows the picture a quarter of the way across.
        canvas.drawRect(texture_, {0, 0, static_cast<float>(kW), static_cast<float>(kH)}, {0, 0, 1, 1}, color_);
    }
    void rendererGone() override {}

private:
    Renderer& renderer_;
    const Texture* texture_;
    Color color_;
};

class Released : public ::testing::Test {
protected:
    void SetUp() override {
        RendererOptions options;
        options.window.offscreen = true;
        options.window.width = kW;
        options.window.height = kH;
        auto r = Renderer::create(options, runtime.log());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use renderer
        // without a null check.
        ASSERT_NE(r, nullptr) << "offscreen GL is needed for these tests";
        runtime.addService(std::make_unique<Screen>(kW, kH));
        // The Runtime takes ownership; the member is only a borrowed pointer to the service.
        renderer = &runtime.addService(std::move(r));
        // pixel() reads lastFrame(), so capturing has to be on before the first frame runs.
        renderer->setCaptureFrames(true);
    }

    // A box filling the middle of the view, lit by a sun behind the camera.
    MeshRenderer& addBox(std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture> texture) {
        GameObject& sun = runtime.createObject("Sun");
        sun.transform().setEulerAngles({20, 0, 0});
        sun.addComponent<Light>();
        GameObject& box = runtime.createObject("Box");
        box.addComponent<MeshFilter>(std::move(mesh));
        auto material = std::make_shared<Material>(Shader::find("Standard"));
        material->setMainTexture(std::move(texture));
        auto& mr = box.addComponent<MeshRenderer>(material);
        GameObject& eye = runtime.createObject("Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition({0, 0, -2.2f});
        eye.transform().lookAt({0, 0, 0});
        eye.addComponent<Camera>();
        return mr;
    }

    [[nodiscard]] Color pixel(int x, int y) const { return toColor(renderer->lastFrame().at(x, y)); }

    Runtime runtime;
    Renderer* renderer = nullptr;
};

TEST_F(Released, APictureOnlyDrawnLeavesMemoryOnceUploadedAndDrawsOn) {
    // Width and height differ so that the size checks after the release would notice the two being
    // swapped.
    auto texture = std::make_shared<Texture>(64, 32, Color{0.9f, 0.1f, 0.1f, 1});
    texture->applyAndRelease();
    EXPECT_TRUE(texture->readable()) << "kept until the renderer has it";
    PictureLayer layer(*renderer, texture.get(), colors::kWhite);
    runtime.frame(1.0f / 60);
    EXPECT_FALSE(texture->readable());
    EXPECT_TRUE(texture->image().pixels().empty());
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
    EXPECT_FALSE(texture->blank());
    // The first pass reads the frame that did the upload, the second a frame drawn after the
    // pixels had left memory.
    for (int frame = 0; frame < 2; ++frame) {
        const Color c = pixel(kW / 2, kH / 2);
        EXPECT_GT(c.r, 0.8f) << "frame " << frame;
        EXPECT_LT(c.g, 0.2f) << "frame " << frame;
        runtime.frame(1.0f / 60);
    }
}

TEST_F(Released, APictureKeptReadableStaysInMemory) {
    auto texture = std::make_shared<Texture>(8, 8, colors::kWhite);
    texture->apply();
    PictureLayer layer(*renderer, texture.get(), colors::kWhite);
    runtime.frame(1.0f / 60);
    EXPECT_TRUE(texture->readable());
    // Counts pixels, not bytes: 8 * 8 = 64.
    EXPECT_EQ(texture->image().pixels().size(), 64u);
}

TEST_F(Released, SettingAPictureAgainMakesItReadableAndDrawsTheNewOne) {
    auto texture = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
    texture->applyAndRelease();
    PictureLayer layer(*renderer, texture.get(), colors::kWhite);
    runtime.frame(1.0f / 60);
    ASSERT_FALSE(texture->readable());
    // Blue replaces red, so a stale GPU copy would fail both colour checks below. The earlier
    // release request must not carry over to the new image.
    texture->setImage(Image(4, 4, toRgba8(Color{0, 0, 1, 1})));
    EXPECT_TRUE(texture->readable());
    runtime.frame(1.0f / 60);
    EXPECT_GT(pixel(kW / 2, kH / 2).b, 0.9f);
    EXPECT_LT(pixel(kW / 2, kH / 2).r, 0.1f);
    EXPECT_TRUE(texture->readable()) << "a plain setImage is not released";
}

TEST_F(Released, CoverageOnlyPicturesDrawTheirColourTimesTheirAlpha) {
    // Left half opaque, right half clear: red stays red on the left, the
    // clear colour shows through on the right.
    Image picture(2, 1);
    // Black but opaque: if the colour channels counted, the left half would come out black instead
    // of the layer's red.
    picture.set(0, 0, {0, 0, 0, 255});  // the colour channels do not count
    picture.set(1, 0, {255, 255, 255, 0});
    auto texture = std::make_shared<Texture>(std::move(picture));
    // Each of the two texels fills a flat half 80 pixels wide, so the samples at x = 40 and x =
    // 120 lie well inside their halves.
    texture->setFilter(FilterMode::Point);
    texture->setAlphaOnly(true);
    texture->applyAndRelease();
    PictureLayer layer(*renderer, texture.get(), Color{1, 0.2f, 0.2f, 1});
    runtime.frame(1.0f / 60);
    const Color left = pixel(kW / 4, kH / 2), right = pixel(kW * 3 / 4, kH / 2);
    EXPECT_GT(left.r, 0.9f);
    // The layer's green of 0.2 times full alpha.
    EXPECT_NEAR(left.g, 0.2f, 0.05f);
    EXPECT_LT(right.r, 0.1f) << "nothing drawn where the alpha is 0";
}

TEST_F(Released, AMeshOnlyDrawnLeavesMemoryOnceUploadedAndKeepsItsCounts) {
    auto mesh = primitives::box(Vec3(1.6f));
    // Counts and bounds are noted before the release, because afterwards the arrays are empty and
    // there is nothing left to compare with.
    const int vertices = mesh->vertexCount();
    const std::size_t indices = mesh->indexCount();
    const Bounds bounds = mesh->bounds();
    mesh->releaseAfterUpload();
    // The mesh pointer is copied, not moved, so the test can still query the mesh after the frame.
    addBox(mesh, nullptr);
    runtime.frame(1.0f / 60);
    EXPECT_FALSE(mesh->readable());
    EXPECT_TRUE(mesh->vertices().empty());
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_EQ(mesh->vertexCount(), vertices);
    EXPECT_EQ(mesh->indexCount(), indices);
    EXPECT_EQ(mesh->bounds().center, bounds.center);
    EXPECT_EQ(mesh->bounds().extents, bounds.extents);
    // Drawn again from the GPU's copy: the box still fills the middle.
    for (int frame = 0; frame < 2; ++frame) {
        runtime.frame(1.0f / 60);
        const Color c = pixel(kW / 2, kH / 2);
        EXPECT_GT(c.r + c.g + c.b, 0.6f) << "frame " << frame;
        EXPECT_GT(c.r, c.b - 0.05f) << "a white box in the warm sun, not the blue sky";
    }
}

TEST_F(Released, AReleasedMeshSetAgainIsWholeAndUploadedAgain) {
    auto mesh = primitives::box(Vec3(1.6f));
    mesh->releaseAfterUpload();
    addBox(mesh, nullptr);
    runtime.frame(1.0f / 60);
    ASSERT_FALSE(mesh->readable());
    const auto box = primitives::box(Vec3(0.2f));  // a small box: the middle shows it, the edge the sky
    // The release emptied the mesh, so each stream is filled again, not just the positions. Bounds
    // survive a release, as the test above shows, and are therefore recomputed to fit the small
    // box.
    mesh->setVertices(box->vertices());
    mesh->setNormals(box->normals());
    mesh->setUv(box->uv());
    mesh->setTriangles(box->triangles());
    mesh->recalculateBounds();
    EXPECT_TRUE(mesh->readable());
    EXPECT_EQ(mesh->vertexCount(), box->vertexCount());
    runtime.frame(1.0f / 60);
    EXPECT_TRUE(mesh->readable()) << "set again, it is kept until asked otherwise";
    // At (80, 30), 30 rows from the middle; drawing the old large box again would put its warm
    // white here instead of sky.
    const Color edge = pixel(kW / 2, kH / 2 - 30);
    EXPECT_GT(edge.b, edge.r) << "the small box leaves the sky there";
}

TEST_F(Released, DynamicMeshesAreNeverReleased) {
    auto mesh = primitives::box(Vec3(1.6f));
    mesh->markDynamic();
    // Asked for after the mesh was marked dynamic, the release must have no effect, even once a
    // frame has drawn it.
    mesh->releaseAfterUpload();
    addBox(mesh, nullptr);
    runtime.frame(1.0f / 60);
    EXPECT_TRUE(mesh->readable());
    EXPECT_FALSE(mesh->vertices().empty());
}

}  // namespace
}  // namespace taxi
