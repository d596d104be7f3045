#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/GlObjects.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/PostProcess.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vShadow = (uLightViewProj * w).xyz;
    vNormal = uNormalMat * aNormal;
    // Pictures are stored top row first; texture v = 0 is the picture's bottom.
    vec2 uv = aUv * uTexST.xy + uTexST.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform int uShadowSoft;
uniform float uShadowTexel;
uniform vec4 uColor;
uniform int uLit;
uniform int uCutout;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCameraPos;
out vec4 fragColor;
// 1 in sunlight, down to 0 in the sun's shadow; fades out at the map's edge.
float sunLight() {
    if (uShadowOn == 0) return 1.0;
    vec2 edge = abs(vShadow.xy);
    float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
    if (fade >= 1.0 || abs(vShadow.z) >= 1.0) return 1.0;
    vec3 p = vShadow * 0.5 + 0.5;
    float z = p.z - 0.0004;
    float lit;
    float t = uShadowTexel;
    if (uShadowSoft == 0) lit = texture(uShadowMap, vec3(p.xy, z));
    else lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * t, z)));
    return mix(lit, 1.0, fade);
}
void main() {
    vec4 albedo = clamp(texture(uMainTex, vUv) * uColor * vColor, 0.0, 1.0);
    if (uCutout == 1 && albedo.a < 0.5) discard;
    vec3 rgb = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uSunDir), 0.0);
        if (diffuse > 0.0) diffuse *= sunLight();
        // Sky light from above, bounce light from below.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        rgb = albedo.rgb * (ambient + uSunColor * diffuse);
    }
    float dist = length(vWorld - uCameraPos);
    float fog = 0.0;
    if (uFogMode == 1) fog = clamp((dist - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    else if (uFogMode == 2) { float x = uFogParams.z * dist; fog = 1.0 - exp(-x * x); }
    fragColor = vec4(mix(rgb, uFogColor, fog), albedo.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec4 a = uInvViewProj * vec4(aPos.xy, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(aPos.xy, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec3 d = normalize(vDir);
    float up = clamp(d.y, -1.0, 1.0);
    vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.6)) : uHorizon * (1.0 + 0.25 * up);
    // Glow and disc of the sun.
    float toSun = max(dot(d, -uSunDir), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (0.25 * pow(toSun, 12.0) + 0.8 * smoothstep(0.9993, 0.9997, toSun));
    // A layer of fair-weather clouds, thinning toward the horizon.
    if (up > 0.02) {
        vec2 p = d.xz / (up + 0.08) * 1.6;
        float n = 0.65 * noise(p) + 0.35 * noise(p * 2.7 + 3.1);
        float cover = smoothstep(0.52, 0.78, n) * smoothstep(0.02, 0.25, up);
        c = mix(c, vec3(0.97, 0.97, 1.0) * (0.85 + 0.15 * n), cover * 0.85);
    }
    fragColor = vec4(c, 1.0);
}
)";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = clamp(texture(uTex, vUv) * vColor, 0.0, 1.0); }
)";

struct MeshVertex {
    float pos[3], normal[3], uv[2], color[4];
};
struct UiVertex {
    float pos[3], uv[2], color[4];
};

struct Attribute {
    GLuint index;
    GLint size;
    std::size_t offset;
};

// Float attributes of one interleaved vertex layout, on the bound vertex array.
void setAttributes(const GlApi& gl, GLsizei stride, std::initializer_list<Attribute> attributes) {
    for (const Attribute& a : attributes) {
        gl.EnableVertexAttribArray(a.index);
        gl.VertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
}

constexpr std::size_t kInitialQuads = 8192;

// Frustum planes (normal, offset) from a GL view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    [[nodiscard]] bool visible(const Bounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
        }
        return true;
    }
};

}  // namespace

struct Renderer::Gpu {
    std::shared_ptr<const detail::GlContext> context;
    std::unique_ptr<GlProgram> mesh, sky, ui, depth;
    std::unique_ptr<PostProcess> post;
    // Uniform locations.
    GLint mModel = -1, mViewProj = -1, mNormalMat = -1, mTexST = -1, mMainTex = -1, mColor = -1, mLit = -1, mCutout = -1,
          mSunDir = -1, mSunColor = -1, mAmbient = -1, mFogMode = -1, mFogColor = -1, mFogParams = -1,
          mCameraPos = -1, mLightViewProj = -1, mShadowMap = -1, mShadowOn = -1, mShadowSoft = -1, mShadowTexel = -1;
    GLint dModel = -1, dLightViewProj = -1;
    GLint sInvViewProj = -1, sTop = -1, sHorizon = -1, sSunDir = -1;
    GLint uScreen = -1, uTex = -1;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    std::size_t uiCapacity = 0;  // quads
    Texture white{1, 1, colors::kWhite};
    std::unique_ptr<ShadowMap> shadows;
    std::unique_ptr<SceneTarget> target, resolved;
    bool shadowsRefused = false, msaaRefused = false, targetRefused = false;
    std::vector<float> meshScratch;
    std::vector<std::uint32_t> indexScratch;
    std::vector<UiVertex> uiScratch;

    ~Gpu() {
        const GlApi& gl = context->gl;
        if (skyVao) gl.DeleteVertexArrays(1, &skyVao);
        if (skyVbo) gl.DeleteBuffers(1, &skyVbo);
        if (uiVao) gl.DeleteVertexArrays(1, &uiVao);
        if (uiVbo) gl.DeleteBuffers(1, &uiVbo);
        if (uiEbo) gl.DeleteBuffers(1, &uiEbo);
        white.setGpu(nullptr);
    }
};

std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options, Log& log) {
    auto window = Window::open(options.window, log);
    if (!window) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(std::move(window), log));
    const Gpu& g = *r->gpu_;
    if (!g.mesh->valid() || !g.sky->valid() || !g.ui->valid() || !g.depth->valid() || !g.post->valid())
        return nullptr;
    r->screenshotPath_ = options.screenshotPath;
    return r;
}

Renderer::Renderer(std::unique_ptr<Window> window, Log& log)
    : window_(std::move(window)), log_(log), gpu_(std::make_unique<Gpu>()), canvas_(kInitialQuads) {
    Gpu& g = *gpu_;
    g.context = window_->context();
    const GlApi& gl = g.context->gl;
    g.mesh = std::make_unique<GlProgram>(g.context, "mesh", kMeshVertex, kMeshFragment, log);
    g.sky = std::make_unique<GlProgram>(g.context, "sky", kSkyVertex, kSkyFragment, log);
    g.ui = std::make_unique<GlProgram>(g.context, "ui", kUiVertex, kUiFragment, log);
    g.depth = std::make_unique<GlProgram>(g.context, "depth", kDepthVertex, kDepthFragment, log);
    g.post = std::make_unique<PostProcess>(g.context, log);
    if (!g.mesh->valid() || !g.sky->valid() || !g.ui->valid() || !g.depth->valid() || !g.post->valid()) return;
    g.shadows = std::make_unique<ShadowMap>(g.context);
    g.target = std::make_unique<SceneTarget>(g.context);
    g.resolved = std::make_unique<SceneTarget>(g.context);
    const GlProgram& m = *g.mesh;
    g.mModel = m.location("uModel");
    g.mViewProj = m.location("uViewProj");
    g.mNormalMat = m.location("uNormalMat");
    g.mTexST = m.location("uTexST");
    g.mMainTex = m.location("uMainTex");
    g.mColor = m.location("uColor");
    g.mLit = m.location("uLit");
    g.mCutout = m.location("uCutout");
    g.mSunDir = m.location("uSunDir");
    g.mSunColor = m.location("uSunColor");
    g.mAmbient = m.location("uAmbient");
    g.mFogMode = m.location("uFogMode");
    g.mFogColor = m.location("uFogColor");
    g.mFogParams = m.location("uFogParams");
    g.mCameraPos = m.location("uCameraPos");
    g.mLightViewProj = m.location("uLightViewProj");
    g.mShadowMap = m.location("uShadowMap");
    g.mShadowOn = m.location("uShadowOn");
    g.mShadowSoft = m.location("uShadowSoft");
    g.mShadowTexel = m.location("uShadowTexel");
    g.dModel = g.depth->location("uModel");
    g.dLightViewProj = g.depth->location("uLightViewProj");
    g.sSunDir = g.sky->location("uSunDir");
    g.sInvViewProj = g.sky->location("uInvViewProj");
    g.sTop = g.sky->location("uTop");
    g.sHorizon = g.sky->location("uHorizon");
    g.uScreen = g.ui->location("uScreen");
    g.uTex = g.ui->location("uTex");

    // One full-screen triangle for the sky.
    const float tri[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    gl.GenVertexArrays(1, &g.skyVao);
    gl.GenBuffers(1, &g.skyVbo);
    gl.BindVertexArray(g.skyVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.skyVbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    setAttributes(gl, 3 * sizeof(float), {{0, 3, 0}});

    gl.GenVertexArrays(1, &g.uiVao);
    gl.GenBuffers(1, &g.uiVbo);
    gl.GenBuffers(1, &g.uiEbo);
    gl.BindVertexArray(0);

    opaque_.reserve(4096);
    transparent_.reserve(1024);
    cameras_.reserve(16);
    lights_.reserve(8);
    renderers_.reserve(4096);
    overlays_.reserve(4);
    g.uiScratch.reserve(kInitialQuads * 4);
    g.meshScratch.reserve(64 * 1024);
}

Renderer::~Renderer() {
    if (!screenshotPath_.empty()) {
        if (lastFrame_.empty()) log_.print("screenshot: no frame was rendered, ", screenshotPath_.string(), " not written");
        else if (!lastFrame_.writePng(screenshotPath_)) log_.print("screenshot: cannot write ", screenshotPath_.string());
    }
    for (RenderOverlay* o : overlays_) o->rendererGone();
    // The window, and with it the context, goes after us.
    for (void* fence : inFlight_)
        if (fence) gpu_->context->gl.DeleteSync(static_cast<GLsync>(fence));
    gpu_.reset();
}

void Renderer::addCamera(Camera& c) { cameras_.push_back(&c); }
void Renderer::removeCamera(Camera& c) { std::erase(cameras_, &c); }
void Renderer::addLight(Light& l) { lights_.push_back(&l); }
void Renderer::removeLight(Light& l) { std::erase(lights_, &l); }
void Renderer::addRenderer(MeshRenderer& r) { renderers_.push_back(&r); }
void Renderer::removeRenderer(MeshRenderer& r) {
    // Swap-remove: order does not matter, the draw lists are sorted.
    auto it = std::find(renderers_.begin(), renderers_.end(), &r);
    if (it == renderers_.end()) return;
    *it = renderers_.back();
    renderers_.pop_back();
}
void Renderer::addOverlay(RenderOverlay& o) { overlays_.push_back(&o); }
void Renderer::addEffect(ImageEffect& e) { effects_.push_back(&e); }
void Renderer::removeEffect(ImageEffect& e) { std::erase(effects_, &e); }
void Renderer::removeOverlay(RenderOverlay& o) { std::erase(overlays_, &o); }

void Renderer::beginFrame(Runtime& runtime) {
    if (auto* screen = runtime.service<Screen>()) screen->setSize(window_->drawableWidth(), window_->drawableHeight());
}

const RenderSettings* Renderer::findSettings(Runtime& runtime) {
    if (auto* s = settings_.get(); s && s->isActiveAndEnabled()) return s;
    // Looked up again now and then rather than every frame: scenes rarely change it.
    const std::uint64_t frame = runtime.time().frameCount();
    if (settingsSearchFrame_ == 0 || frame >= settingsSearchFrame_ + 30 || frame < settingsSearchFrame_) {
        settingsSearchFrame_ = frame;
        settings_ = runtime.findObjectOfType<RenderSettings>();
    }
    return settings_.get();
}

void Renderer::render(Runtime& runtime) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const int width = window_->drawableWidth(), height = window_->drawableHeight();
    building_ = {};
    if (width <= 0 || height <= 0) return;
    if (!qualityLooked_) {
        // Services never change once the frame loop runs.
        quality_ = runtime.service<QualitySettings>();
        qualityLooked_ = true;
    }
    const RenderFeatures features = quality_ ? quality_->features() : renderFeaturesFor(GraphicsQuality::Medium);

    // Cameras by depth; equal depths keep their registration order.
    std::sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        return a->depth() < b->depth() || (a->depth() == b->depth() && a->id().index < b->id().index);
    });
    findSettings(runtime);
    drawShadowMap(features);

    // The cameras draw into a target when the frame is multisampled or has
    // full-screen passes to run; else straight onto the window.
    const PostSettings post = postSettings(features);
    bool multisampled = features.msaaSamples > 0 && !g.msaaRefused;
    const bool intoTarget = (multisampled || post.any()) && !g.targetRefused &&
                            prepareTarget(*g.target, width, height, multisampled ? features.msaaSamples : 0);
    multisampled = multisampled && !g.msaaRefused;
    if (intoTarget) g.target->bind();
    else gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* camera : cameras_) {
        drawCamera(*camera, width, height);
        ++building_.cameras;
    }
    if (intoTarget) finishTarget(multisampled, post, width, height);

    canvas_.clear();
    canvas_.setSize(width, height);
    for (RenderOverlay* overlay : overlays_) overlay->drawOverlay(runtime, canvas_);
    draw2D(width, height);

    // Only a frame that may be the last one written is read back: a read
    // makes this thread wait for the rasteriser.
    const bool last = captureNext_ || (!screenshotPath_.empty() && runtime.quitRequested());
    if (captureFrames_ || last) readBack(width, height);
    captureNext_ = false;
    stats_ = building_;
    window_->swap();
    paceFrames();
}

void Renderer::paceFrames() {
    // A fence after each frame; before sending another, the one from
    // kFramesInFlight frames ago must be done. Software GL would otherwise
    // queue frames (and their memory) for as long as the loop outruns it.
    const GlApi& gl = gpu_->context->gl;
    void*& slot = inFlight_[nextFence_];
    if (slot) {
        gl.ClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // 1 s at most
        gl.DeleteSync(static_cast<GLsync>(slot));
    }
    slot = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesInFlight;
}

void Renderer::finishFrames() { gpu_->context->gl.Finish(); }

const Light* Renderer::sun() const {
    for (const Light* l : lights_)
        if (l->type() == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

const Camera* Renderer::mainCamera() const {
    for (const Camera* c : cameras_)
        if (!c->orthographic()) return c;
    return nullptr;
}

void Renderer::drawShadowMap(const RenderFeatures& features) {
    Gpu& g = *gpu_;
    const GlApi& gl = g.context->gl;
    shadowOn_ = false;
    const Camera* camera = mainCamera();
    const Light* light = sun();
    if (features.shadowMapSize <= 0 || !camera || !light || g.shadowsRefused) return;
    if (!g.shadows->resize(features.shadowMapSize)) {
        g.shadowsRefused = true;
        log_.line("renderer: no shadow map on this driver; drawing without shadows");
        return;
    }
    // The square sits ahead of the camera, where the player looks.
    constexpr float kShadowDepth = 400;
    const Vec3 eye = camera->transform().position();
    const Vec3 ahead = camera->transform().forward() * (features.shadowRange * 0.6f);
    lightViewProj_ = sunViewProjection(light->direction(), eye + ahead, features.shadowRange, kShadowDepth,
                                       features.shadowMapSize);
    const Frustum frustum(lightViewProj_);

    g.shadows->begin();
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(2.0f, 4.0f);
    g.depth->use();
    gl.UniformMatrix4fv(g.dLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    for (const MeshRenderer* mr : renderers_) {
        if (!mr->castShadows()) continue;
        if (!(camera->cullingMask() & (1u << static_cast<unsigned>(mr->gameObject().layer())))) continue;
        const Mesh* mesh = mr->mesh();
        if (!mesh || mesh->vertexCount() == 0 || mr->materials().empty()) continue;
        if (!frustum.visible(mr->worldBounds())) continue;
        uploadMesh(*mesh);
        const detail::GpuMesh& gm = *mesh->gpu();
        const auto mats = mr->materials();
        gl.UniformMatrix4fv(g.dModel, 1, GL_FALSE, glm::value_ptr(mr->transform().localToWorldMatrix()));
        gl.BindVertexArray(gm.vao);
        for (int i = 0; i < mesh->subMeshCount() && static_cast<std::size_t>(i) < gm.ranges.size(); ++i) {
            const Material* mat = mats[std::min<std::size_t>(static_cast<std::size_t>(i), mats.size() - 1)].get();
            if (!mat || mat->shader()->transparent()) continue;
            const auto [offset, count] = gm.ranges[static_cast<std::size_t>(i)];
            if (count == 0) continue;
            gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * sizeof(std::uint32_t)));
            ++building_.shadowCasters;
        }
    }
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowOn_ = true;
    softShadows_ = features.softShadows;
    shadowTexel_ = 1.0f / static_cast<float>(features.shadowMapSize);
}

void Renderer::drawCamera(const Camera& camera, int width, int height) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const Vec4& r = camera.rect();
    const int vx = static_cast<int>(r.x * static_cast<float>(width)), vy = static_cast<int>(r.y * static_cast<float>(height));
    const int vw = static_cast<int>(r.z * static_cast<float>(width)), vh = static_cast<int>(r.w * static_cast<float>(height));
    if (vw <= 0 || vh <= 0) return;
    gl.Viewport(vx, vy, vw, vh);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(vx, vy, vw, vh);

    const RenderSettings defaults;
    const RenderSettings& s = settings_.get() ? *settings_.get() : defaults;
    const Color& bg = camera.backgroundColor();
    switch (camera.clearFlags()) {
    case ClearFlags::Sky:
    case ClearFlags::SolidColor:
        gl.DepthMask(GL_TRUE);
        gl.ClearColor(bg.r, bg.g, bg.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearFlags::DepthOnly:
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearFlags::Nothing: break;
    }

    const Mat4 viewProj = camera.projectionMatrix(camera.aspect(width, height)) * camera.viewMatrix();
    if (camera.clearFlags() == ClearFlags::Sky) drawSky(viewProj);

    // Gather what this camera sees.
    const Frustum frustum(viewProj);
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    opaque_.clear();
    transparent_.clear();
    for (const MeshRenderer* mr : renderers_) {
        if (!(camera.cullingMask() & (1u << static_cast<unsigned>(mr->gameObject().layer())))) continue;
        const Mesh* mesh = mr->mesh();
        if (!mesh || mesh->vertexCount() == 0 || mr->materials().empty()) continue;
        const Bounds wb = mr->worldBounds();
        if (!frustum.visible(wb)) {
            ++building_.culled;
            continue;
        }
        const auto mats = mr->materials();
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const Material* mat = mats[std::min<std::size_t>(static_cast<std::size_t>(i), mats.size() - 1)].get();
            if (!mat || mesh->triangles(i).empty()) continue;
            if (mat->shader()->transparent())
                transparent_.push_back({mr, mesh, mat, i,
                                        glm::dot(wb.center - eye, forward) - static_cast<float>(mat->renderQueue()) * 1e4f});
            else opaque_.push_back({mr, mesh, mat, i, 0});
        }
    }
    // Opaque grouped by material to spare state changes; transparent far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key > b.key : a.renderer->id().index < b.renderer->id().index;
    });

    // Scene uniforms.
    g.mesh->use();
    const Light* light = sun();
    const Vec3 sunDir = light ? math::normalizeSafe(light->direction(), Vec3(0, -1, 0)) : Vec3(0, -1, 0);
    const Vec3 sunColor = light ? Vec3(light->color()) * light->intensity() : Vec3(0);
    gl.UniformMatrix4fv(g.mViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl.Uniform3fv(g.mSunDir, 1, glm::value_ptr(sunDir));
    gl.Uniform3fv(g.mSunColor, 1, glm::value_ptr(sunColor));
    const Vec3 ambient(s.ambient);
    gl.Uniform3fv(g.mAmbient, 1, glm::value_ptr(ambient));
    gl.Uniform1i(g.mFogMode, static_cast<int>(s.fogMode));
    const Vec3 fogColor(s.fogColor), fogParams(s.fogStart, s.fogEnd, s.fogDensity);
    gl.Uniform3fv(g.mFogColor, 1, glm::value_ptr(fogColor));
    gl.Uniform3fv(g.mFogParams, 1, glm::value_ptr(fogParams));
    gl.Uniform3fv(g.mCameraPos, 1, glm::value_ptr(eye));
    gl.Uniform1i(g.mMainTex, 0);
    gl.Uniform1i(g.mShadowMap, 1);
    gl.Uniform1i(g.mShadowOn, shadowOn_ ? 1 : 0);
    gl.Uniform1i(g.mShadowSoft, softShadows_ ? 1 : 0);
    gl.Uniform1f(g.mShadowTexel, shadowTexel_);
    gl.UniformMatrix4fv(g.mLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    if (shadowOn_) g.shadows->bindTexture(1);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Seen from the front, triangles run clockwise; our z flip keeps that on screen.
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    for (const DrawItem& item : opaque_) drawItem(item);
    gl.Enable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    for (const DrawItem& item : transparent_) drawItem(item);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
}

bool Renderer::prepareTarget(SceneTarget& target, int width, int height, int samples) {
    if (target.prepare(width, height, samples)) return true;
    if (samples > 0) {
        gpu_->msaaRefused = true;
        log_.line("renderer: no multisampled target on this driver; smoothing edges instead");
        return target.prepare(width, height, 0);
    }
    gpu_->targetRefused = true;
    log_.line("renderer: no offscreen scene target on this driver; drawing without image effects");
    return false;
}

void Renderer::finishTarget(bool multisampled, const PostSettings& post, int width, int height) {
    Gpu& g = *gpu_;
    if (!multisampled) {
        building_.postPasses += g.post->draw(*g.target, post);
        return;
    }
    if (!post.any()) {
        if (g.target->resolveToWindow()) return;
    } else if (prepareTarget(*g.resolved, width, height, 0) && g.target->resolveInto(*g.resolved)) {
        building_.postPasses += g.post->draw(*g.resolved, post);
        return;
    }
    // Seen on ES drivers whose window format differs from the target's; the
    // frame is lost, the next ones smooth edges instead.
    g.msaaRefused = true;
    log_.line("renderer: the driver cannot resolve the multisampled target; smoothing edges instead");
}

PostSettings Renderer::postSettings(const RenderFeatures& features) const {
    PostSettings post;
    post.smoothEdges = features.edgeSmoothing || (features.msaaSamples > 0 && gpu_->msaaRefused);
    for (const ImageEffect* e : effects_) {
        switch (e->kind()) {
        case ImageEffectKind::ColorCorrection: post.grade = static_cast<const ColorCorrection*>(e); break;
        case ImageEffectKind::Glow: post.glow = static_cast<const GlowEffect*>(e); break;
        case ImageEffectKind::MotionBlur: post.blur = static_cast<const MotionBlur*>(e); break;
        }
    }
    return post;
}

void Renderer::drawSky(const Mat4& viewProj) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const RenderSettings defaults;
    const RenderSettings& s = settings_.get() ? *settings_.get() : defaults;
    g.sky->use();
    const Mat4 inv = glm::inverse(viewProj);
    gl.UniformMatrix4fv(g.sInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    const Vec3 top(s.skyTop), horizon(s.fogColor);
    gl.Uniform3fv(g.sTop, 1, glm::value_ptr(top));
    gl.Uniform3fv(g.sHorizon, 1, glm::value_ptr(horizon));
    const Light* light = sun();
    const Vec3 sunDir = light ? math::normalizeSafe(light->direction(), Vec3(0, -1, 0)) : Vec3(0, -1, 0);
    gl.Uniform3fv(g.sSunDir, 1, glm::value_ptr(sunDir));
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(g.skyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++building_.drawCalls;
}

void Renderer::drawItem(const DrawItem& item) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const Material& mat = *item.material;
    const Shader& shader = *mat.shader();
    if (shader.doubleSided()) gl.Disable(GL_CULL_FACE);
    else gl.Enable(GL_CULL_FACE);
    if (shader.blend() == BlendMode::Additive) gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const Mat4& model = item.renderer->transform().localToWorldMatrix();
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    gl.UniformMatrix4fv(g.mModel, 1, GL_FALSE, glm::value_ptr(model));
    gl.UniformMatrix3fv(g.mNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    const Vec4 st(mat.mainTextureScale(), mat.mainTextureOffset());
    gl.Uniform4fv(g.mTexST, 1, glm::value_ptr(st));
    gl.Uniform4fv(g.mColor, 1, glm::value_ptr(mat.color()));
    gl.Uniform1i(g.mLit, shader.lit() ? 1 : 0);
    gl.Uniform1i(g.mCutout, shader.cutout() ? 1 : 0);
    bindTexture(mat.mainTexture().get(), 0);

    uploadMesh(*item.mesh);
    const detail::GpuMesh& gm = *item.mesh->gpu();
    if (static_cast<std::size_t>(item.subMesh) >= gm.ranges.size()) return;
    const auto [offset, count] = gm.ranges[static_cast<std::size_t>(item.subMesh)];
    if (count == 0) return;
    gl.BindVertexArray(gm.vao);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * sizeof(std::uint32_t)));
    ++building_.drawCalls;
    building_.triangles += static_cast<int>(count / 3);
}

void Renderer::bindTexture(const Texture* texture, int unit) {
    const GlApi& gl = gpu_->context->gl;
    if (!texture || texture->blank()) texture = &gpu_->white;
    detail::GpuTexture* gt = texture->gpu();
    if (!gt || gt->context.lock() != gpu_->context) {
        auto fresh = std::make_unique<detail::GpuTexture>();
        fresh->context = gpu_->context;
        gl.GenTextures(1, &fresh->name);
        gt = fresh.get();
        texture->setGpu(std::move(fresh));
    }
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(GL_TEXTURE_2D, gt->name);
    if (gt->version == texture->version()) return;
    gt->version = texture->version();
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texture->image().pixels().data());
    const bool mips = texture->mipmaps() && texture->filter() == FilterMode::Trilinear;
    if (mips) gl.GenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = texture->filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = texture->wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Renderer::uploadMesh(const Mesh& mesh) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    detail::GpuMesh* gm = mesh.gpu();
    if (!gm || gm->context.lock() != g.context) {
        auto fresh = std::make_unique<detail::GpuMesh>();
        fresh->context = g.context;
        gl.GenVertexArrays(1, &fresh->vao);
        gl.GenBuffers(1, &fresh->vbo);
        gl.GenBuffers(1, &fresh->ebo);
        gl.BindVertexArray(fresh->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
        setAttributes(gl, sizeof(MeshVertex),
                      {{0, 3, offsetof(MeshVertex, pos)}, {1, 3, offsetof(MeshVertex, normal)},
                       {2, 2, offsetof(MeshVertex, uv)}, {3, 4, offsetof(MeshVertex, color)}});
        gm = fresh.get();
        mesh.setGpu(std::move(fresh));
    }
    if (gm->version == mesh.version()) return;
    gm->version = mesh.version();

    const auto v = mesh.vertices();
    const auto n = mesh.normals();
    const auto uv = mesh.uv();
    const auto c = mesh.colors();
    const std::size_t count = v.size();
    auto& verts = g.meshScratch;
    verts.resize(count * (sizeof(MeshVertex) / sizeof(float)));
    auto* out = reinterpret_cast<MeshVertex*>(verts.data());
    for (std::size_t i = 0; i < count; ++i) {
        MeshVertex& mv = out[i];
        const Vec3 nn = n.size() == count ? n[i] : Vec3(0, 1, 0);
        const Vec2 t = uv.size() == count ? uv[i] : Vec2(0);
        const Color col = c.size() == count ? c[i] : colors::kWhite;
        mv = {{v[i].x, v[i].y, v[i].z}, {nn.x, nn.y, nn.z}, {t.x, t.y}, {col.r, col.g, col.b, col.a}};
    }
    auto& idx = g.indexScratch;
    idx.clear();
    gm->ranges.resize(static_cast<std::size_t>(mesh.subMeshCount()));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto tris = mesh.triangles(s);
        const std::size_t start = idx.size();
        // Indices past the vertex list would read outside the buffer: drop those triangles.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            if (tris[i] < count && tris[i + 1] < count && tris[i + 2] < count) idx.insert(idx.end(), &tris[i], &tris[i] + 3);
        gm->ranges[static_cast<std::size_t>(s)] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(idx.size() - start)};
    }
    gl.BindVertexArray(gm->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ebo);
    const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const std::size_t vbytes = count * sizeof(MeshVertex), ibytes = idx.size() * sizeof(std::uint32_t);
    // In place when the arrays still fit (dynamic meshes keep their size).
    if (vbytes <= gm->vertexCapacity && vbytes > 0) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
    else {
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), verts.data(), usage);
        gm->vertexCapacity = vbytes;
    }
    if (ibytes <= gm->indexCapacity && ibytes > 0) gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
    else {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), idx.data(), usage);
        gm->indexCapacity = ibytes;
    }
}

void Renderer::draw2D(int width, int height) {
    const auto quads = canvas_.quads();
    building_.quads2D = static_cast<int>(quads.size());
    if (quads.empty()) return;
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;

    // Vertices for every quad, then one draw per run of equal texture and clip.
    auto& verts = g.uiScratch;
    verts.resize(quads.size() * 4);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const DrawQuad& q = quads[i];
        const Vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.xMax(), q.uv.y}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.x, q.uv.yMax()}};
        for (int k = 0; k < 4; ++k)
            verts[i * 4 + static_cast<std::size_t>(k)] = {{q.corners[static_cast<std::size_t>(k)].x, q.corners[static_cast<std::size_t>(k)].y, 0},
                                                          {uvs[k].x, uvs[k].y},
                                                          {q.color.r, q.color.g, q.color.b, q.color.a}};
    }
    gl.BindVertexArray(g.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiEbo);
    if (quads.size() > g.uiCapacity) {
        g.uiCapacity = std::max(quads.size(), kInitialQuads);
        std::vector<std::uint32_t> idx(g.uiCapacity * 6);
        for (std::uint32_t q = 0; q < g.uiCapacity; ++q) {
            const std::uint32_t b = q * 4;
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q) * 6);
        }
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiCapacity * 4 * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
        setAttributes(gl, sizeof(UiVertex),
                      {{0, 3, offsetof(UiVertex, pos)}, {2, 2, offsetof(UiVertex, uv)}, {3, 4, offsetof(UiVertex, color)}});
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data());

    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.ui->use();
    gl.Uniform2f(g.uScreen, static_cast<float>(width), static_cast<float>(height));
    gl.Uniform1i(g.uTex, 0);
    const auto clips = canvas_.clips();
    std::size_t start = 0;
    while (start < quads.size()) {
        std::size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == quads[start].texture && quads[end].clip == quads[start].clip) ++end;
        const std::int32_t clip = quads[start].clip;
        if (clip >= 0) {
            const Rect& c = clips[static_cast<std::size_t>(clip)];
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(static_cast<GLint>(c.x), static_cast<GLint>(static_cast<float>(height) - c.yMax()),
                       static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height));
        } else gl.Disable(GL_SCISSOR_TEST);
        bindTexture(quads[start].texture, 0);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(start * 6 * sizeof(std::uint32_t)));
        ++building_.drawCalls;
        building_.triangles += static_cast<int>((end - start) * 2);
        start = end;
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
}

void Renderer::readBack(int width, int height) {
    const GlApi& gl = gpu_->context->gl;
    // A picture caps each side; a larger drawable (a resized window) gives its top-left part.
    const int w = std::min(width, Image::kMaxSide), h = std::min(height, Image::kMaxSide);
    if (lastFrame_.width() != w || lastFrame_.height() != h) lastFrame_ = Image(w, h);
    readScratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, height - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readScratch_.data());
    // GL rows run bottom to top; pictures top to bottom, and opaque.
    auto px = lastFrame_.pixels();
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = readScratch_.data() + static_cast<std::size_t>(h - 1 - y) * row;
        Rgba8* dst = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        std::memcpy(dst, src, row);
        for (int x = 0; x < w; ++x) dst[x].a = 255;
    }
}

}  // namespace taxi
