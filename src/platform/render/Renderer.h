// Renderer: the forward renderer service. Owns the window and GL context,
// draws the sun's shadow map, then every enabled camera in depth order into a
// multisampled target (frustum-culled mesh renderers, opaque first, then
// transparent back to front, lit by one sun with shadows, ambient light and
// fog), resolves it, then the 2D overlays, then presents. What it draws
// follows the graphics quality (QualitySettings). Keeps per-frame work
// in buffers sized once, and can read the frame back as a picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Service.h"
#include "platform/render/Bounds.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Image.h"
#include "platform/render/Window.h"

namespace taxi {

class Camera;
class Light;
class MeshRenderer;
class RenderOverlay;
class RenderSettings;
class Runtime;
class Texture;
class Mesh;
class Material;
class QualitySettings;
class ImageEffect;
class SceneTarget;
struct PostSettings;
struct RenderFeatures;

/// Counters of the last rendered frame.
struct FrameStats {
    int drawCalls = 0;  ///< GL draw calls of the cameras and the 2D layers
    int triangles = 0;
    int culled = 0;  ///< renderers outside every camera's view
    int cameras = 0;
    int quads2D = 0;
    int shadowCasters = 0;  ///< draw calls into the sun's shadow map
    int postPasses = 0;     ///< full-screen passes after the cameras (edge smoothing)
};

struct RendererOptions {
    WindowOptions window;
    /// When set, the last frame is read back and written here as PNG when
    /// the renderer shuts down (`--screenshot`): the frame loop says which
    /// frame is the last (captureNextFrame), and a frame that ends the run
    /// (quit requested) is read back by itself.
    std::filesystem::path screenshotPath;
};

class Renderer : public Service {
public:
    /// Opens the window; null (with one log line) when there is no GL, so the
    /// caller can go on without a renderer.
    static std::unique_ptr<Renderer> create(const RendererOptions& options, Log& log);
    ~Renderer() override;

    void beginFrame(Runtime& runtime) override;
    void render(Runtime& runtime) override;

    [[nodiscard]] Window& window() { return *window_; }
    [[nodiscard]] const FrameStats& stats() const { return stats_; }

    /// The last frame read back (rows top to bottom, opaque); empty unless
    /// frames are captured (setCaptureFrames or a screenshot path).
    [[nodiscard]] const Image& lastFrame() const { return lastFrame_; }
    /// Reads every following frame back into lastFrame().
    void setCaptureFrames(bool on) { captureFrames_ = on; }
    /// Reads the next frame back into lastFrame() (the last frame of a run).
    void captureNextFrame() { captureNext_ = true; }
    /// Waits until the GPU has drawn every frame sent (at the end of a run,
    /// so that its wall time includes them).
    void finishFrames();

    /// Frames sent to the GPU and not yet drawn, at most: the loop waits
    /// for older ones rather than queue frames without bound.
    static constexpr int kFramesInFlight = 2;

    // Registration by the components (while enabled).
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addLight(Light& l);
    void removeLight(Light& l);
    void addRenderer(MeshRenderer& r);
    void removeRenderer(MeshRenderer& r);
    /// 2D layers in the order added; the overlay must outlive its registration.
    void addOverlay(RenderOverlay& overlay);
    void removeOverlay(RenderOverlay& overlay);
    /// Image effects run in the order of their kind; the effect must outlive its registration.
    void addEffect(ImageEffect& effect);
    void removeEffect(ImageEffect& effect);

private:
    struct Gpu;  // programs, buffers, scratch (Renderer.cpp)
    struct DrawItem {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        const Material* material;
        int subMesh;
        float key;      // transparent: far to near; opaque: the nearest distance, near to far
        Bounds bounds;  // world bounds of the renderer
    };
    /// The sky's and the sun's colours of the frame, from the settings and the sun.
    struct SkyLook {
        Vec3 top{0}, horizon{0}, sunDir{0, -1, 0}, sunColor{0}, sunGlow{0}, sunDisc{0}, cloud{0};
        float stars = 0;
    };

    explicit Renderer(std::unique_ptr<Window> window, Log& log);
    void drawCamera(const Camera& camera, int width, int height);
    void drawSky(const Mat4& viewProj);
    [[nodiscard]] SkyLook skyLook(const RenderSettings& settings) const;
    /// Keeps the point and spot lights nearest the view (up to the quality's number).
    void gatherLamps(const Mat4& viewProj, const Vec3& eye);
    /// The kept lamps that reach into the bounds (bits of their places).
    [[nodiscard]] std::uint32_t lampsReaching(const Bounds& bounds) const;
    /// Gives the program in use the lamps of the mask.
    void uploadLamps(std::uint32_t mask);
    /// Switches to a mesh program variant (built when first asked for), with the camera's uniforms.
    void useMeshProgram(unsigned variant);
    void drawShadowMap(const RenderFeatures& features);
    /// Makes a scene target; a multisampled one that fails falls back to a plain one.
    bool prepareTarget(SceneTarget& target, int width, int height, int samples);
    /// Resolves the scene target and runs the full-screen passes onto the window.
    void finishTarget(bool multisampled, const PostSettings& post, int width, int height);
    [[nodiscard]] PostSettings postSettings(const RenderFeatures& features) const;
    [[nodiscard]] const Light* sun() const;
    /// The first perspective camera in drawing order: the one shadows follow.
    [[nodiscard]] const Camera* mainCamera() const;
    void drawItem(const DrawItem& item);
    void draw2D(int width, int height);
    /// World textures get mip levels and anisotropic filtering; 2D layers' are drawn as set.
    void bindTexture(const Texture* texture, int unit, bool world);
    void uploadPixels(const Texture& texture);
    void uploadMesh(const Mesh& mesh);
    void readBack(int width, int height);
    void paceFrames();
    const RenderSettings* findSettings(Runtime& runtime);

    std::unique_ptr<Window> window_;  // first member: its context outlives the GPU objects below
    Log& log_;
    std::unique_ptr<Gpu> gpu_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<RenderOverlay*> overlays_;
    std::vector<ImageEffect*> effects_;
    std::vector<DrawItem> opaque_, transparent_;
    Canvas2D canvas_;
    Ref<RenderSettings> settings_;
    std::uint64_t settingsSearchFrame_ = 0;
    FrameStats stats_, building_;
    Image lastFrame_;
    std::vector<Rgba8> readScratch_;  // one row
    std::filesystem::path screenshotPath_;
    bool captureFrames_ = false;
    bool captureNext_ = false;
    void* inFlight_[kFramesInFlight] = {};  // GL fences of the last frames sent (GLsync)
    int nextFence_ = 0;
    const QualitySettings* quality_ = nullptr;
    bool qualityLooked_ = false;
    bool shadowOn_ = false;
    bool softShadows_ = false;
    float shadowTexel_ = 0;
    bool displayDirect_ = false;  // drawing onto the window: the scene shaders tone map themselves
    bool fastShading_ = false;
    int lampLimit_ = 0;
    float anisotropy_ = 1;
    bool trilinear_ = false;
    float nightLights_ = 0;
    Mat4 lightViewProj_{1};
};

}  // namespace taxi
