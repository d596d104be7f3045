/*
 * Draws one frame of the registered cameras, lights and meshes with OpenGL, then the 2D overlays
 * on top, and paces the presented frames with fences. render() runs in a fixed order: it sorts the
 * cameras, fills the sun's shadow map, and draws each camera into an offscreen target or straight
 * onto the window. It then finishes the target with the post passes, batches the overlay quads,
 * swaps and waits. GL objects live in Gpu, shared by these steps; meshes and textures are uploaded
 * the first time a draw needs them and again when their version changes. Scene objects are held as
 * raw pointers, so they must unregister before they die.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/GlObjects.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcess.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

// Depth-only pass for the sun's view. Only location 0 is read, so it works on the same vertex
// arrays that uploadMesh builds for the lit pass.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// No colour output: the pass exists for the depth values the rasteriser writes by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Turns pixels with y down into clip space with y up: on an 800x600 screen (400, 0) becomes (0,
// 1), the middle of the top edge. Location 1 is skipped because UI vertices have no normal; the
// numbers must match the setAttributes call in draw2D.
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

// The vertex colour tints the texture, so a quad without a texture, which samples white, shows its
// plain colour. The clamp is needed because UI colours arrive as floats and may lie above 1.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = clamp(texture(uTex, vUv) * vColor, 0.0, 1.0); }
)";

// 28 bytes: the normal in 10 bits a component, the colour in 8. Software
// GL reads every vertex from memory it holds, so a smaller vertex is both
// less memory and a faster frame.
struct MeshVertex {
    // Object space, full floats: the depth pass reads just these.
    float pos[3];
    std::uint32_t normal;  // signed 2_10_10_10, x in the low bits
    float uv[2];
    // Read back by GL as 0..1, so colours above 1 are cut by unitByte before they get here.
    std::uint8_t color[4];
};
// 12 + 4 + 8 + 4 bytes with no padding. A new field changes the stride and needs its own entry in
// uploadMesh's attribute list.
static_assert(sizeof(MeshVertex) == 28);

// Clamps each component, scales it to -511..511 and keeps its low ten bits in two's complement: -1
// becomes -511, stored as 0x201, and straight up (0, 1, 0) packs to 0x7fc00. The clamp keeps an
// overlong normal from wrapping to the opposite sign; the top two bits stay zero.
std::uint32_t packNormal(const Vec3& n) {
    auto bits = [](float v) {
        const auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
        return static_cast<std::uint32_t>(i) & 0x3ffu;
    };
    // The mask in bits() matters here: without it the sign bits of a negative x would spill over y
    // and z.
    return bits(n.x) | bits(n.y) << 10 | bits(n.z) << 20;
}

// Rounds rather than truncates: 0.5 gives 127.5 and so 128. Values outside 0..1 are clamped first,
// as a byte would wrap.
std::uint8_t unitByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Left as floats, 36 bytes a vertex, since these are rewritten for each frame that has quads.
struct UiVertex {
    float pos[3], uv[2], color[4];
};

// One entry of a vertex layout. The offset is in bytes from the start of the vertex, and the index
// is the shader's location number.
struct Attribute {
    GLuint index;
    GLint size;
    std::size_t offset;
    GLenum type = GL_FLOAT;  // other types are normalised to -1..1 or 0..1
};

// The attributes of one interleaved vertex layout, on the bound vertex array.
void setAttributes(const GlApi& gl, GLsizei stride, std::initializer_list<Attribute> attributes) {
    // The vertex array records the buffer bound to GL_ARRAY_BUFFER at this moment, so the caller
    // binds both the array and its vertex buffer first.
    for (const Attribute& a : attributes) {
        gl.EnableVertexAttribArray(a.index);
        // Normalising is what turns a colour byte of 255 into 1.0 and a packed 511 into 1.0;
        // without it the shader would get the raw integers.
        gl.VertexAttribPointer(a.index, a.size, a.type, a.type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                               reinterpret_cast<const void*>(a.offset));
    }
}

// Used both as the canvas's starting capacity and as the smallest GPU buffer for UI quads, so an
// ordinary frame does not reallocate either.
constexpr std::size_t kInitialQuads = 8192;
// A sun dimmer than this casts no shadow map.
constexpr float kFaintestShadowLight = 0.3f;

// Frustum planes (normal, offset) from a GL view-projection matrix.
struct Frustum {
    // Inward-facing and not normalised: the test in visible() needs only the sign, so the length
    // does not matter.
    Vec4 planes[6];
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Each inequality is
    // a row of the matrix added to or taken from the w row, which gives the plane in world space
    // directly. glm stores columns first, so the rows have to be gathered across m[column][row].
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
    // Tests the box corner farthest along each plane's normal; when even that one is behind, the
    // whole box is out. With the plane x >= 0, a box centred at -3 with extent 2 gives -3 + 2 = -1
    // and is culled, while extent 4 gives 1 and stays.
    [[nodiscard]] bool visible(const Bounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
        }
        // Errs on the side of drawing: a large box near a frustum corner can pass all six planes
        // without being in view, which costs a draw but loses nothing.
        return true;
    }
};

}  // namespace

// The lit mesh program and its uniforms.
struct MeshProgram {
    // Null until make() runs. After a failed build it is set but not valid, and that difference is
    // what stops useMeshProgram from building it again at each draw.
    std::unique_ptr<GlProgram> program;
    // GL ignores a uniform set at location -1, so the drawing code can set all of these without
    // asking which variant has them.
    GLint model = -1, viewProj = -1, normalMat = -1, texST = -1, mainTex = -1, emissionMap = -1, color = -1, lit = -1,
          sunDir = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, skyTop = -1, horizon = -1, sunGlow = -1,
          surface = -1, emission = -1, fogMode = -1, fogParams = -1, cameraPos = -1, lightViewProj = -1, shadowMap = -1,
          shadowOn = -1, shadowSoft = -1, shadowTexel = -1, display = -1, exposure = -1, lampCount = -1, lampPos = -1,
          lampColour = -1, lampDir = -1;
    // Compared with Gpu::cameraStamp, which is raised before the first draw, so 0 means no camera
    // has been sent yet.
    std::uint32_t stamp = 0;            // the camera whose scene uniforms it holds
    std::uint32_t lampsUploaded = ~0u;  // mask of the frame's lamps it holds; ~0: none set yet

    // Builds the program for one combination of variant bits and looks up its uniforms. On failure
    // the locations stay at -1 and valid() reports false.
    void make(const std::shared_ptr<const detail::GlContext>& context, unsigned variant, Log& log) {
        program = std::make_unique<GlProgram>(context, "mesh", sceneShaders::meshVertex(),
                                              sceneShaders::meshFragment(variant).c_str(), log);
        if (!program->valid()) return;
        const GlProgram& m = *program;
        model = m.location("uModel");
        viewProj = m.location("uViewProj");
        normalMat = m.location("uNormalMat");
        texST = m.location("uTexST");
        mainTex = m.location("uMainTex");
        emissionMap = m.location("uEmissionMap");
        color = m.location("uColor");
        lit = m.location("uLit");
        sunDir = m.location("uSunDir");
        sunColor = m.location("uSunColor");
        ambientSky = m.location("uAmbientSky");
        ambientGround = m.location("uAmbientGround");
        skyTop = m.location("uSkyTop");
        horizon = m.location("uHorizon");
        sunGlow = m.location("uSunGlow");
        surface = m.location("uSurface");
        emission = m.location("uEmission");
        fogMode = m.location("uFogMode");
        fogParams = m.location("uFogParams");
        cameraPos = m.location("uCameraPos");
        lightViewProj = m.location("uLightViewProj");
        shadowMap = m.location("uShadowMap");
        shadowOn = m.location("uShadowOn");
        shadowSoft = m.location("uShadowSoft");
        shadowTexel = m.location("uShadowTexel");
        display = m.location("uDisplay");
        exposure = m.location("uExposure");
        lampCount = m.location("uLampCount");
        lampPos = m.location("uLampPos");
        lampColour = m.location("uLampColour");
        lampDir = m.location("uLampDir");
    }
    [[nodiscard]] bool valid() const { return program && program->valid(); }
};

// The sky program and its uniforms.
struct SkyProgram {
    std::unique_ptr<GlProgram> program;
    GLint invViewProj = -1, top = -1, horizon = -1, sunDir = -1, sunGlow = -1, sunDisc = -1, cloud = -1, stars = -1,
          exposure = -1;
    // With direct set the shader is built for the window, otherwise for the offscreen target. As
    // with the mesh programs, a failed build leaves an invalid program behind rather than none.
    void make(const std::shared_ptr<const detail::GlContext>& context, bool direct, Log& log) {
        program = std::make_unique<GlProgram>(context, "sky", sceneShaders::skyVertex(),
                                              sceneShaders::skyFragment(direct).c_str(), log);
        if (!program->valid()) return;
        const GlProgram& p = *program;
        invViewProj = p.location("uInvViewProj");
        top = p.location("uSkyTop");
        horizon = p.location("uHorizon");
        sunDir = p.location("uSunDir");
        sunGlow = p.location("uSunGlow");
        sunDisc = p.location("uSunDisc");
        cloud = p.location("uCloud");
        stars = p.location("uStars");
        exposure = p.location("uExposure");
    }
    [[nodiscard]] bool valid() const { return program && program->valid(); }
};

// What every mesh program of a camera is given.
struct SceneUniforms {
    // Filled once per camera in drawCamera and copied to a mesh program when that program is first
    // used for the camera, so a variant that is not drawn costs no uniform calls.
    Mat4 viewProj{1}, lightViewProj{1};
    Vec3 sunDir{0, -1, 0}, sunColor{0}, sunGlow{0}, skyTop{0}, horizon{0}, ambientSky{0}, ambientGround{0};
    Vec3 fogParams{0}, cameraPos{0};
    int fogMode = 0;
    float exposure = 1;
};

// A point or spot light picked for this frame.
struct Lamp {
    // The w parts carry extra data: pos.w is 1 / range squared, colour.w the cosine of the cone's
    // outer half angle, dir.w the cosine of its inner one. gatherLamps fills them.
    Vec4 pos, colour, dir;  // as the shader takes them
    // Centre and radius stay on the CPU, for lampsReaching.
    Vec3 centre;
    float radius = 0;
    float key = 0;  // distance from the view: the nearest are kept
};

// Everything that belongs to the GL context, kept in one object so that it can be destroyed as a
// whole while the window still exists.
struct Renderer::Gpu {
    // Declared first and so destroyed last: the members below may still need the context while
    // they are torn down.
    std::shared_ptr<const detail::GlContext> context;
    std::unique_ptr<GlProgram> ui, depth;
    // Index 0 is built at start-up and doubles as the fallback; index 1 is built by drawSky when
    // first wanted.
    SkyProgram sky[2];                                        // onto the target, onto the window
    std::array<MeshProgram, sceneShaders::kVariants> meshes;  // built when first needed
    // Must be set to null whenever another program is bound, or useMeshProgram would take the old
    // one for current and skip binding it.
    MeshProgram* mesh = nullptr;                              // the one in use
    SceneUniforms scene;
    // Raised for each camera, which marks the scene uniforms held by every mesh program as out of
    // date without touching them.
    std::uint32_t cameraStamp = 0;
    Log* log = nullptr;
    std::unique_ptr<PostProcess> post;
    GLint dModel = -1, dLightViewProj = -1;
    GLint uScreen = -1, uTex = -1;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    // Zero at first, so the first frame with quads allocates the buffers.
    std::size_t uiCapacity = 0;  // quads
    // One white pixel, standing in for a missing or blank texture so that the shader's
    // multiplication leaves the colour as it is.
    Texture white{1, 1, colors::kWhite};
    std::unique_ptr<ShadowMap> shadows;
    std::unique_ptr<SceneTarget> target, resolved;
    // Once set, these stay set for the renderer's life: a request the driver refused is not
    // repeated, nor logged again, each frame.
    bool shadowsRefused = false, msaaRefused = false, targetRefused = false;
    // Reused between uploads to spare an allocation each time; nothing in these vectors has
    // meaning once the upload has returned.
    std::vector<MeshVertex> meshScratch;
    std::vector<std::uint32_t> indexScratch;
    std::vector<std::uint16_t> shortIndexScratch;
    std::vector<std::uint8_t> alphaScratch;
    std::vector<UiVertex> uiScratch;
    // Lamps of the frame: candidates, the nearest kept, and what the program holds.
    std::vector<Lamp> lampCandidates;
    // The nearest lamps of the current camera. A bit in a lamp mask is an index into this array.
    std::array<Lamp, sceneShaders::kMaxLamps> lamps;
    int lampCount = 0;
    // The lamps chosen for one draw, packed together without gaps so that they can be sent in one
    // call each.
    std::array<Vec4, sceneShaders::kMaxLamps> lampPos, lampColour, lampDir;

    // Runs on a half-built renderer too, when a program failed to build, hence the test of each
    // name against 0.
    ~Gpu() {
        const GlApi& gl = context->gl;
        if (skyVao) gl.DeleteVertexArrays(1, &skyVao);
        if (skyVbo) gl.DeleteBuffers(1, &skyVbo);
        if (uiVao) gl.DeleteVertexArrays(1, &uiVao);
        if (uiVbo) gl.DeleteBuffers(1, &uiVbo);
        if (uiEbo) gl.DeleteBuffers(1, &uiEbo);
        // Drops the white texture's GPU object here, while the context is certain to be alive.
        white.setGpu(nullptr);
    }
};

// Returns null when the window cannot be opened or when one of the programs needed from the start
// does not build, so a caller that gets a renderer can draw with it.
std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options, Log& log) {
    auto window = Window::open(options.window, log);
    if (!window) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(std::move(window), log));
    const Gpu& g = *r->gpu_;
    // The constructor cannot return a failure, so its result is checked here. The later mesh
    // variants and the window's sky are left out of the test, because they have fallbacks.
    if (!g.meshes[0].valid() || !g.sky[0].valid() || !g.ui->valid() || !g.depth->valid() || !g.post->valid())
        return nullptr;
    // Set only after the checks: a renderer given up above is destroyed with an empty path, and
    // its destructor then does not complain about an unwritten screenshot.
    r->screenshotPath_ = options.screenshotPath;
    return r;
}

// Builds the programs first and leaves early if one fails; create() repeats the same test and
// throws the object away. The buffers, targets and uniform locations below exist only when all of
// the programs are valid.
Renderer::Renderer(std::unique_ptr<Window> window, Log& log)
    : window_(std::move(window)), log_(log), gpu_(std::make_unique<Gpu>()), canvas_(kInitialQuads) {
    Gpu& g = *gpu_;
    g.context = window_->context();
    const GlApi& gl = g.context->gl;
    g.log = &log;
    // The plain variant now, so a driver that cannot build it is known at once;
    // the others when first drawn with.
    g.meshes[0].make(g.context, 0, log);
    // The sky onto the target now; onto the window when first drawn so.
    g.sky[0].make(g.context, false, log);
    g.ui = std::make_unique<GlProgram>(g.context, "ui", kUiVertex, kUiFragment, log);
    g.depth = std::make_unique<GlProgram>(g.context, "depth", kDepthVertex, kDepthFragment, log);
    g.post = std::make_unique<PostProcess>(g.context, log);
    if (!g.meshes[0].valid() || !g.sky[0].valid() || !g.ui->valid() || !g.depth->valid() || !g.post->valid()) return;
    g.shadows = std::make_unique<ShadowMap>(g.context);
    g.target = std::make_unique<SceneTarget>(g.context);
    g.resolved = std::make_unique<SceneTarget>(g.context);
    // Looked up once here, as asking the driver by name on every draw would be slow.
    g.dModel = g.depth->location("uModel");
    g.dLightViewProj = g.depth->location("uLightViewProj");
    g.uScreen = g.ui->location("uScreen");
    g.uTex = g.ui->location("uTex");

    // One full-screen triangle for the sky.
    const float tri[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    // The corners (-1, -1), (3, -1) and (-1, 3) cover the whole -1..1 square, and the parts
    // outside are clipped. One triangle avoids the diagonal seam that two would have.
    gl.GenVertexArrays(1, &g.skyVao);
    gl.GenBuffers(1, &g.skyVbo);
    gl.BindVertexArray(g.skyVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.skyVbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    setAttributes(gl, 3 * sizeof(float), {{0, 3, 0}});

    // Only names for now. draw2D gives these buffers their storage and attributes, since it is
    // also where they grow.
    gl.GenVertexArrays(1, &g.uiVao);
    gl.GenBuffers(1, &g.uiVbo);
    gl.GenBuffers(1, &g.uiEbo);
    // Leaves no vertex array bound, so a later element buffer binding cannot change the sky's by
    // accident.
    gl.BindVertexArray(0);

    // Room for a typical scene, so that the lists do not allocate while frames are drawn; most of
    // them may still grow.
    opaque_.reserve(4096);
    transparent_.reserve(1024);
    cameras_.reserve(16);
    lights_.reserve(64);
    // This one is a hard limit: gatherLamps stops collecting at the capacity, so at most as many
    // visible lamps as are reserved here compete for a place.
    g.lampCandidates.reserve(256);
    renderers_.reserve(4096);
    overlays_.reserve(4);
    g.uiScratch.reserve(kInitialQuads * 4);
    g.meshScratch.reserve(16 * 1024);
}

// Writes the screenshot from the last frame read back, so no drawing is needed at this point, then
// lets go of overlays, fences and GL objects in that order.
Renderer::~Renderer() {
    if (!screenshotPath_.empty()) {
        if (lastFrame_.empty())
            log_.print("screenshot: no frame was rendered, ", screenshotPath_.string(), " not written");
        else if (!lastFrame_.writePng(screenshotPath_))
            log_.print("screenshot: cannot write ", screenshotPath_.string());
    }
    // Overlays hold on to the renderer, so they are told before it goes. The loop walks overlays_
    // itself, so rendererGone must not call removeOverlay.
    for (RenderOverlay* o : overlays_) o->rendererGone();
    // The window, and with it the context, goes after us.
    for (void* fence : inFlight_)
        if (fence) gpu_->context->gl.DeleteSync(static_cast<GLsync>(fence));
    // Explicit, so that the GL objects are deleted before the members, the window among them, are
    // destroyed.
    gpu_.reset();
}

// The registration calls store plain pointers and check for no duplicates: something added twice
// is also drawn or counted twice. The caller keeps ownership and must remove the object before it
// is destroyed.
void Renderer::addCamera(Camera& c) { cameras_.push_back(&c); }
void Renderer::removeCamera(Camera& c) { std::erase(cameras_, &c); }
void Renderer::addLight(Light& l) { lights_.push_back(&l); }
void Renderer::removeLight(Light& l) { std::erase(lights_, &l); }
void Renderer::addRenderer(MeshRenderer& r) { renderers_.push_back(&r); }
void Renderer::removeRenderer(MeshRenderer& r) {
    // Swap-remove: order does not matter, the draw lists are sorted.
    auto it = std::find(renderers_.begin(), renderers_.end(), &r);
    // Removing something that was never added does nothing. Only the first match goes, unlike the
    // std::erase calls, which drop every copy.
    if (it == renderers_.end()) return;
    *it = renderers_.back();
    // When the object is already the last one, the assignment above copies it onto itself and this
    // still removes it.
    renderers_.pop_back();
}
// Overlays are drawn in the order they are added, so a later one covers an earlier one.
void Renderer::addOverlay(RenderOverlay& o) { overlays_.push_back(&o); }
// Order matters here as well: with two effects of one kind, postSettings keeps the one added last.
void Renderer::addEffect(ImageEffect& e) { effects_.push_back(&e); }
void Renderer::removeEffect(ImageEffect& e) { std::erase(effects_, &e); }
void Renderer::removeOverlay(RenderOverlay& o) { std::erase(overlays_, &o); }

// Hands over the size in drawable pixels, the same measure render() uses, before anything in the
// frame asks for it. Without a Screen service there is nothing to tell.
void Renderer::beginFrame(Runtime& runtime) {
    if (auto* screen = runtime.service<Screen>()) screen->setSize(window_->drawableWidth(), window_->drawableHeight());
}

// Refreshes settings_, which the rest of the frame reads directly. It may end up null, and then
// the users fall back on a default RenderSettings or an exposure of 1.
const RenderSettings* Renderer::findSettings(Runtime& runtime) {
    if (auto* s = settings_.get(); s && s->isActiveAndEnabled()) return s;
    // Looked up again now and then rather than every frame: scenes rarely change it.
    const std::uint64_t frame = runtime.time().frameCount();
    // Zero means no search was made yet. After a search at frame 100 the next comes at 130 at the
    // earliest, unless the frame counter went backwards, which would otherwise put the next search
    // far off.
    if (settingsSearchFrame_ == 0 || frame >= settingsSearchFrame_ + 30 || frame < settingsSearchFrame_) {
        settingsSearchFrame_ = frame;
        settings_ = runtime.findObjectOfType<RenderSettings>();
    }
    return settings_.get();
}

// One whole frame, from shadow map to swap. The order is load-bearing: sorting picks the main
// camera for the shadow map, the map must exist before the cameras sample it, and the overlays
// come after tone mapping.
void Renderer::render(Runtime& runtime) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const int width = window_->drawableWidth(), height = window_->drawableHeight();
    // Counts are gathered here and published to stats_ only near the end, so readers see a
    // finished frame's numbers and not a partial count.
    building_ = {};
    // A window without area, such as a minimised one, has nothing to draw: no swap, no fence, and
    // the previous stats stay.
    if (width <= 0 || height <= 0) return;
    if (!qualityLooked_) {
        // Services never change once the frame loop runs.
        quality_ = runtime.service<QualitySettings>();
        qualityLooked_ = true;
    }
    const RenderFeatures features = quality_ ? quality_->features() : renderFeaturesFor(GraphicsQuality::Medium);

    // Cameras by depth; equal depths keep their registration order.
    std::sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        // std::sort may reorder equal elements, so the id breaks ties; otherwise two cameras of
        // the same depth could swap places between frames.
        return a->depth() < b->depth() || (a->depth() == b->depth() && a->id().index < b->id().index);
    });
    // The returned pointer is not used: the call is for its effect on settings_, which must be
    // fresh before the cameras are drawn.
    findSettings(runtime);
    drawShadowMap(features);

    // The cameras draw into a target when the frame is multisampled or has
    // full-screen passes to run; else straight onto the window.
    PostSettings post = postSettings(features);
    // High quality asks for 4 samples and so wants the target, while medium asks for 0 and gets
    // there through its edge smoothing pass.
    bool multisampled = features.msaaSamples > 0 && !g.msaaRefused;
    const bool intoTarget = (multisampled || post.any()) && !g.targetRefused &&
                            prepareTarget(*g.target, width, height, multisampled ? features.msaaSamples : 0);
    // Asked again because prepareTarget may just have fallen back to a plain target. finishTarget
    // must not try to resolve samples that are not there.
    multisampled = multisampled && !g.msaaRefused;
    // The target holds the scene's light, halved in 8 bits, for the final pass to tone map;
    // drawn straight onto the window, the shaders tone map themselves.
    displayDirect_ = !intoTarget;
    const RenderSettings* look = settings_.get();
    // The exposure goes to the final pass here and also to the shaders through the scene uniforms.
    post.exposure = look ? look->exposure : 1.0f;
    fastShading_ = features.fastShading;
    // The lamp arrays have a fixed size, so a quality that asks for more than they hold is cut to
    // fit.
    lampLimit_ = std::min(features.lamps, sceneShaders::kMaxLamps);
    // A software rasteriser has its own, separate limit, 1 in all three qualities, which means no
    // extra taps.
    anisotropy_ = g.context->software ? features.softwareAnisotropy : features.anisotropy;
    trilinear_ = features.trilinear;
    if (intoTarget)
        g.target->bind();
    else
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor limits clears as well as draws; a rectangle left over from an earlier pass would
    // leave part of the frame uncleared.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    // A clear writes no depth while the depth mask is off.
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Lowest depth first, so later cameras draw over earlier ones in the same target.
    for (const Camera* camera : cameras_) {
        drawCamera(*camera, width, height);
        ++building_.cameras;
    }
    // Before the 2D layer: the overlays go straight onto the window and are neither tone mapped
    // nor blurred by the post passes.
    if (intoTarget) finishTarget(multisampled, post, width, height);

    // Emptied each frame; overlays record their quads anew and nothing reaches GL until draw2D.
    canvas_.clear();
    canvas_.setSize(width, height);
    for (RenderOverlay* overlay : overlays_) overlay->drawOverlay(runtime, canvas_);
    draw2D(width, height);

    // Only a frame that may be the last one written is read back: a read
    // makes this thread wait for the rasteriser.
    const bool last = captureNext_ || (!screenshotPath_.empty() && runtime.quitRequested());
    // Must come before the swap, after which the content of the back buffer is no longer defined.
    if (captureFrames_ || last) readBack(width, height);
    // A capture request lasts for one frame only.
    captureNext_ = false;
    stats_ = building_;
    window_->swap();
    paceFrames();
}

// Limits how far the CPU may run ahead of the GPU, by means of a ring of fences with one slot per
// frame in flight.
void Renderer::paceFrames() {
    // A fence after each frame; before sending another, the one from
    // kFramesInFlight frames ago must be done. Software GL would otherwise
    // queue frames (and their memory) for as long as the loop outruns it.
    const GlApi& gl = gpu_->context->gl;
    // The slot about to be reused holds the oldest fence. With two frames in flight, the end of
    // frame 5 waits for the fence of frame 3 and then puts its own in that place.
    void*& slot = inFlight_[nextFence_];
    // Empty during the first rounds, when there is nothing to wait for yet.
    if (slot) {
#if defined(__EMSCRIPTEN__)
        // WebGL may not wait (its longest wait is 0): the browser paces the frames itself.
        gl.ClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
#else
        // The flush bit matters: a fence still sitting in an unsent command queue could never
        // signal. The result is not looked at, so after a timeout the frame loop simply goes on.
        gl.ClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // 1 s at most
#endif
        gl.DeleteSync(static_cast<GLsync>(slot));
    }
    slot = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesInFlight;
}

// Blocks until the GPU has done all the work sent so far, which is stronger than the pacing above.
void Renderer::finishFrames() { gpu_->context->gl.Finish(); }

// The first active directional light in registration order lights the scene; further ones are
// ignored. May be null.
const Light* Renderer::sun() const {
    for (const Light* l : lights_)
        if (l->type() == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

// The first perspective camera. drawShadowMap calls this after render() has sorted the list, so it
// is the one with the lowest depth.
const Camera* Renderer::mainCamera() const {
    for (const Camera* c : cameras_)
        if (!c->orthographic()) return c;
    return nullptr;
}

// Draws the depth of the opaque shadow casters as the sun sees them, around the main camera only.
// All cameras of the frame then share this one map.
void Renderer::drawShadowMap(const RenderFeatures& features) {
    Gpu& g = *gpu_;
    const GlApi& gl = g.context->gl;
    // Cleared first, so each early return below leaves the frame without shadows instead of with
    // last frame's map. The brightness test uses the strongest channel: intensity 0.5 with a
    // channel of 0.5 gives 0.25, below the 0.3 limit, and no map is drawn.
    shadowOn_ = false;
    const Camera* camera = mainCamera();
    const Light* light = sun();
    if (features.shadowMapSize <= 0 || !camera || !light || g.shadowsRefused) return;
    // Moonlight is too faint for its shadows to show: the pass is spared.
    if (light->intensity() * std::max({light->color().r, light->color().g, light->color().b}) < kFaintestShadowLight)
        return;
    if (!g.shadows->resize(features.shadowMapSize)) {
        g.shadowsRefused = true;
        log_.line("renderer: no shadow map on this driver; drawing without shadows");
        return;
    }
    // The square sits ahead of the camera, where the player looks.
    constexpr float kShadowDepth = 400;
    const Vec3 eye = camera->transform().position();
    // The centre moves ahead by 0.6 of the range. At high quality that is 42 m with a half side of
    // 70, so about 28 m behind the eye and 112 m in front are covered.
    const Vec3 ahead = camera->transform().forward() * (features.shadowRange * 0.6f);
    lightViewProj_ =
        sunViewProjection(light->direction(), eye + ahead, features.shadowRange, kShadowDepth, features.shadowMapSize);
    // Casters are tested against the sun's view and not the camera's: a building behind the player
    // can still throw its shadow into the picture.
    const Frustum frustum(lightViewProj_);

    g.shadows->begin();
    // States are set in full here, because whatever was drawn before may have left them otherwise.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Both sides cast, so a single-sheet mesh throws a shadow whichever way it faces the sun.
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(2.0f, 4.0f);
    g.depth->use();
    gl.UniformMatrix4fv(g.dLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    for (const MeshRenderer* mr : renderers_) {
        if (!mr->castShadows()) continue;
        // Uses the main camera's layers: what that camera does not show casts no shadow either.
        if (!(camera->cullingMask() & (1u << static_cast<unsigned>(mr->gameObject().layer())))) continue;
        const Mesh* mesh = mr->mesh();
        // Checked before the bounds and the material lookup below, which takes mats.size() - 1 and
        // so needs at least one material.
        if (!mesh || mesh->vertexCount() == 0 || mr->materials().empty()) continue;
        if (!frustum.visible(mr->worldBounds())) continue;
        // Has to run before gpu(), the index ranges and the vertex array are used, since it
        // creates them and brings them up to date.
        uploadMesh(*mesh);
        const detail::GpuMesh& gm = *mesh->gpu();
        const auto mats = mr->materials();
        gl.UniformMatrix4fv(g.dModel, 1, GL_FALSE, glm::value_ptr(mr->transform().localToWorldMatrix()));
        gl.BindVertexArray(gm.vao);
        // Bounded by both counts: a mesh released before this context took it has no ranges here,
        // and nothing is drawn for it.
        for (int i = 0; i < mesh->subMeshCount() && static_cast<std::size_t>(i) < gm.ranges.size(); ++i) {
            // With fewer materials than submeshes the last one serves the rest: three submeshes
            // and two materials use 0, 1, 1.
            const Material* mat = mats[std::min<std::size_t>(static_cast<std::size_t>(i), mats.size() - 1)].get();
            // Transparent surfaces cast no shadow, as a depth map can only hold full blockers.
            if (!mat || mat->shader()->transparent()) continue;
            const auto [offset, count] = gm.ranges[static_cast<std::size_t>(i)];
            if (count == 0) continue;
            // The range counts indices while GL wants a byte offset: index 300 in 16-bit form
            // starts at byte 600.
            gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), gm.indexType,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * gm.indexSize));
            ++building_.shadowCasters;
        }
    }
    // Left on, the offset would push back the depth of the scene's own surfaces as well.
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only now is there a complete map to sample, so the flag that makes the shaders use it comes
    // last.
    shadowOn_ = true;
    softShadows_ = features.softShadows;
    // The width of one texel in texture coordinates, 1/2048 at high quality.
    shadowTexel_ = 1.0f / static_cast<float>(features.shadowMapSize);
}

// Draws one camera in four steps: clear its rectangle, gather and sort what it sees, set the
// values shared by its draws, then draw opaque, sky and transparent. Leaves depth writes on and
// blending and depth test off.
void Renderer::drawCamera(const Camera& camera, int width, int height) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const Vec4& r = camera.rect();
    // The rectangle is given in fractions of the frame, measured from GL's bottom-left corner:
    // (0.5, 0, 0.5, 1) on 1280x720 is the right half, 640 pixels wide from x = 640.
    const int vx = static_cast<int>(r.x * static_cast<float>(width)),
              vy = static_cast<int>(r.y * static_cast<float>(height));
    const int vw = static_cast<int>(r.z * static_cast<float>(width)),
              vh = static_cast<int>(r.w * static_cast<float>(height));
    if (vw <= 0 || vh <= 0) return;
    gl.Viewport(vx, vy, vw, vh);
    // The viewport alone does not restrict clears. Without the scissor this camera would wipe what
    // others drew beside it.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(vx, vy, vw, vh);

    const RenderSettings defaults;
    const RenderSettings& s = settings_.get() ? *settings_.get() : defaults;
    const Color& bg = camera.backgroundColor();
    switch (camera.clearFlags()) {
        // A sky camera clears the colour too, since the sky is painted later and only where
        // nothing else was drawn.
        case ClearFlags::Sky:
        case ClearFlags::SolidColor: {
            // The target holds light halved, like the scene shaders write it.
            const float k = displayDirect_ ? 1.0f : 0.5f;
            gl.DepthMask(GL_TRUE);
            gl.ClearColor(bg.r * k, bg.g * k, bg.b * k, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the picture and drops its depth, so this camera's objects lie on top of the
        // earlier cameras' whatever their distance.
        case ClearFlags::DepthOnly:
            gl.DepthMask(GL_TRUE);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }

    const Mat4 viewProj = camera.projectionMatrix(camera.aspect(width, height)) * camera.viewMatrix();

    // Gather what this camera sees.
    const Frustum frustum(viewProj);
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    // One pair of lists serves all cameras in turn; clearing keeps their memory.
    opaque_.clear();
    transparent_.clear();
    for (const MeshRenderer* mr : renderers_) {
        if (!(camera.cullingMask() & (1u << static_cast<unsigned>(mr->gameObject().layer())))) continue;
        const Mesh* mesh = mr->mesh();
        if (!mesh || mesh->vertexCount() == 0 || mr->materials().empty()) continue;
        const Bounds wb = mr->worldBounds();
        // Counted per camera, so an object outside two views adds two.
        if (!frustum.visible(wb)) {
            ++building_.culled;
            continue;
        }
        const auto mats = mr->materials();
        // Each submesh is sorted and drawn on its own, as its material may put it in a different
        // list.
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const Material* mat = mats[std::min<std::size_t>(static_cast<std::size_t>(i), mats.size() - 1)].get();
            if (!mat || mesh->indexCount(i) == 0) continue;
            // The transparent key is the depth along the view less 10000 for each step of render
            // queue, and larger keys draw first. Queue 0 at 5 m has key 5 and queue 1 at 50 m has
            // -9950, so the higher queue lands on top although it is farther away.
            if (mat->shader()->transparent())
                transparent_.push_back(
                    {mr, mesh, mat, i,
                     glm::dot(wb.center - eye, forward) - static_cast<float>(mat->renderQueue()) * 1e4f, wb});
            else {
                // How near the box comes to the eye (0 with the eye inside it).
                const Vec3 nearest = glm::clamp(eye, wb.center - wb.extents, wb.center + wb.extents);
                // Measured to the box and not its centre, so a long road under the camera counts
                // as near. The render queue plays no part for opaque items.
                opaque_.push_back({mr, mesh, mat, i, glm::length(nearest - eye), wb});
            }
        }
    }
    // Opaque near to far, so software GL's depth test spares the shading of
    // what is hidden behind; transparent far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // Equal distances, such as several boxes around the eye, are grouped by material and then
        // mesh to save state changes. The pointers serve only as an arbitrary fixed order.
        if (a.key != b.key) return a.key < b.key;
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        // The id settles ties, so two glass panes at the same depth do not flicker by trading
        // places.
        return a.key != b.key ? a.key > b.key : a.renderer->id().index < b.renderer->id().index;
    });

    // Scene uniforms, given to each program as it is first used for this camera.
    const SkyLook sky = skyLook(s);
    // The values are parked here; useMeshProgram sends them when a variant is first drawn with.
    SceneUniforms& u = g.scene;
    u.viewProj = viewProj;
    u.lightViewProj = lightViewProj_;
    u.sunDir = sky.sunDir;
    u.sunColor = sky.sunColor;
    u.sunGlow = sky.sunGlow;
    u.skyTop = sky.top;
    u.horizon = sky.horizon;
    u.ambientSky = Vec3(s.ambient);
    u.ambientGround = Vec3(s.ambientGround);
    u.fogMode = static_cast<int>(s.fogMode);
    u.fogParams = Vec3(s.fogStart, s.fogEnd, s.fogDensity);
    u.cameraPos = eye;
    u.exposure = s.exposure;
    // Makes each program's stamp differ from the current one, so its next use sends this camera's
    // values.
    ++g.cameraStamp;
    g.mesh = nullptr;
    // Set before gatherLamps, which returns at once when it is 0.
    nightLights_ = s.nightLights;
    gatherLamps(viewProj, eye);
    if (shadowOn_) {
        // Unit 1 is the one the shadow sampler is set to; units 0 and 2 belong to the main and
        // emission textures.
        g.shadows->bindTexture(1);
    } else {
        // A colour texture left on the shadow sampler's unit makes WebGL drop every draw.
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.ActiveTexture(GL_TEXTURE0);
    }

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Seen from the front, triangles run clockwise; our z flip keeps that on screen.
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    for (const DrawItem& item : opaque_) drawItem(item);
    // The sky after the opaque world, only where it left the far plane: its
    // clouds are not shaded under buildings.
    if (camera.clearFlags() == ClearFlags::Sky) drawSky(viewProj);
    // Transparent surfaces are hidden by the world in front of them but do not write depth, so one
    // behind another still shows through.
    gl.Enable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    for (const DrawItem& item : transparent_) drawItem(item);
    // Restored for the next camera, whose depth clear would otherwise do nothing.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
}

// Makes the target fit the frame, giving up multisampling before giving up the target altogether.
// False means the frame must go straight onto the window.
bool Renderer::prepareTarget(SceneTarget& target, int width, int height, int samples) {
    if (target.prepare(width, height, samples)) return true;
    if (samples > 0) {
        // Remembered for later frames: postSettings then turns on edge smoothing in its place.
        gpu_->msaaRefused = true;
        log_.line("renderer: no multisampled target on this driver; smoothing edges instead");
        return target.prepare(width, height, 0);
    }
    gpu_->targetRefused = true;
    log_.line("renderer: no offscreen scene target on this driver; drawing without image effects");
    return false;
}

// Takes the finished scene from the target to the window through the post passes. Multisampled
// pixels must first be averaged into a plain target, since the passes read an ordinary texture.
void Renderer::finishTarget(bool multisampled, const PostSettings& post, int width, int height) {
    Gpu& g = *gpu_;
    if (!multisampled) {
        building_.postPasses += g.post->draw(*g.target, post);
        return;
    }
    // The resolved samples still go through the final pass: it tone maps.
    if (g.resolved->prepare(width, height, 0, TargetFormat{false, false}) && g.target->resolveInto(*g.resolved)) {
        building_.postPasses += g.post->draw(*g.resolved, post);
        return;
    }
    // Seen on ES drivers whose window format differs from the target's; the
    // frame is lost, the next ones smooth edges instead.
    g.msaaRefused = true;
    log_.line("renderer: the driver cannot resolve the multisampled target; smoothing edges instead");
}

// Collects the passes this frame needs. The effects are borrowed pointers for use within the
// frame, and the casts rely on kind() matching the object's real class.
PostSettings Renderer::postSettings(const RenderFeatures& features) const {
    PostSettings post;
    // Also on when multisampling was wanted but refused, so high quality does not end up with raw
    // edges.
    post.smoothEdges = features.edgeSmoothing || (features.msaaSamples > 0 && gpu_->msaaRefused);
    for (const ImageEffect* e : effects_) {
        switch (e->kind()) {
            case ImageEffectKind::ColorCorrection:
                post.grade = static_cast<const ColorCorrection*>(e);
                break;
            case ImageEffectKind::Glow:
                post.glow = static_cast<const GlowEffect*>(e);
                break;
            case ImageEffectKind::MotionBlur:
                post.blur = static_cast<const MotionBlur*>(e);
                break;
        }
    }
    return post;
}

// Derives the sky's colours from the settings and the sun. It is used for the sky itself and for
// the mesh uniforms, so reflections and fog agree with the sky behind them.
Renderer::SkyLook Renderer::skyLook(const RenderSettings& s) const {
    SkyLook look;
    look.top = Vec3(s.skyTop);
    look.horizon = Vec3(s.fogColor);
    const Light* light = sun();
    // Falls back to a sun straight overhead when there is no light or its direction has no length.
    look.sunDir = light ? math::normalizeSafe(light->direction(), Vec3(0, -1, 0)) : Vec3(0, -1, 0);
    if (light) {
        const Vec3 colour(light->color());
        look.sunColor = colour * light->intensity();
        // By night the "sun" is the moon: a small pale disc and hardly any glow.
        const float night = std::clamp(s.nightLights, 0.0f, 1.0f);
        // Intensity above 1 does not enlarge the glow. At full night the factor is 1 - 0.85 = 0.15
        // of the daytime glow.
        look.sunGlow = colour * (std::min(light->intensity(), 1.0f) * (1 - 0.85f * night));
        // From twice the light's colour by day down to 0.8 of it at full night.
        look.sunDisc = colour * (2.0f - 1.2f * night);
    }
    // Clouds take the ambient light plus a share of the sun: ambient 0.5 and sun 1 give 0.575 +
    // 0.35 = 0.925. The cap at 1.1 stops a strong sun from burning them out.
    look.cloud = glm::clamp(Vec3(s.ambient) * 1.15f + look.sunColor * 0.35f, Vec3(0), Vec3(1.1f));
    look.stars = std::clamp(s.nightLights, 0.0f, 1.0f);
    return look;
}

// Paints the sky over the pixels still at the far plane. It needs the opaque draws done first, and
// it changes program, culling and depth state.
void Renderer::drawSky(const Mat4& viewProj) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const RenderSettings defaults;
    const RenderSettings& s = settings_.get() ? *settings_.get() : defaults;
    const SkyLook sky = skyLook(s);
    // Direct drawing has its own program, because there the shader has to tone map by itself.
    SkyProgram* chosen = &g.sky[displayDirect_ ? 1 : 0];
    if (!chosen->program) {
        chosen->make(g.context, displayDirect_, *g.log);
        if (!chosen->valid()) log_.line("renderer: the window's sky does not build; drawing the target's");
    }
    // Covers a build that failed in an earlier frame as well, when the branch above is skipped.
    if (!chosen->valid()) chosen = &g.sky[0];
    const SkyProgram& p = *chosen;
    p.program->use();
    // The sky's program is bound now, so the next mesh draw has to bind its own again. Its scene
    // uniforms stay valid, as GL keeps them with each program.
    g.mesh = nullptr;
    // Leads from clip space back to the world, so that a point on the screen can be turned into a
    // direction.
    const Mat4 inv = glm::inverse(viewProj);
    gl.UniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    gl.Uniform3fv(p.top, 1, glm::value_ptr(sky.top));
    gl.Uniform3fv(p.horizon, 1, glm::value_ptr(sky.horizon));
    gl.Uniform3fv(p.sunDir, 1, glm::value_ptr(sky.sunDir));
    gl.Uniform3fv(p.sunGlow, 1, glm::value_ptr(sky.sunGlow));
    gl.Uniform3fv(p.sunDisc, 1, glm::value_ptr(sky.sunDisc));
    gl.Uniform3fv(p.cloud, 1, glm::value_ptr(sky.cloud));
    gl.Uniform1f(p.stars, sky.stars);
    gl.Uniform1f(p.exposure, s.exposure);
    // At the far plane, tested and not written: it fills what the world left.
    gl.Enable(GL_DEPTH_TEST);
    // The test must accept equality: the sky lies at the same depth as the cleared buffer.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(g.skyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    // The transparent pass sets its own mask, but clears elsewhere count on writes being on.
    gl.DepthMask(GL_TRUE);
    ++building_.drawCalls;
}

// Picks the lamps that may light this camera's view, nearest first, up to lampLimit_. Each draw
// later narrows them down with lampsReaching.
void Renderer::gatherLamps(const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    const Frustum frustum(viewProj);
    g.lampCount = 0;
    // By day lamps are skipped altogether, and with a count of 0 the draws choose variants without
    // lamp code.
    if (lampLimit_ <= 0 || nightLights_ <= 0) return;
    auto& candidates = g.lampCandidates;
    candidates.clear();
    for (const Light* l : lights_) {
        if (l->type() == LightType::Directional || !l->isActiveAndEnabled()) continue;
        const Vec3 colour = Vec3(l->color()) * l->intensity();
        const float range = l->range();
        // A lamp without range would divide by zero below, and a black one adds nothing.
        if (range <= 0 || colour.r + colour.g + colour.b <= 0) continue;
        const Vec3 at = l->transform().position();
        // Tests the box around the lamp's sphere. A lamp just outside the view is kept as long as
        // its light may reach in.
        if (!frustum.visible(Bounds{at, Vec3(range)})) continue;
        if (candidates.size() == candidates.capacity()) break;  // never grows in the frame
        Lamp lamp;
        // The inverse square is worked out once here, 0.01 for a range of 10, so that a squared
        // distance can be scaled without a root.
        lamp.pos = Vec4(at, 1 / (range * range));
        lamp.centre = at;
        lamp.radius = range;
        // Distance to the edge of the light and not to the lamp: one 30 m away with range 10 has
        // key 20 and comes before one at 22 m with range 1, key 21. Standing inside gives 0.
        lamp.key = std::max(glm::length(at - eye) - range, 0.0f);
        if (l->type() == LightType::Spot) {
            // The angle is the full cone, held off 0 and 180 degrees. 60 gives a half angle of 30
            // with cosine 0.866, and the inner edge at 0.7 of it, 21 degrees, has cosine 0.934.
            const float half = glm::radians(std::clamp(l->spotAngle(), 1.0f, 179.0f) * 0.5f);
            lamp.colour = Vec4(colour, std::cos(half));
            lamp.dir = Vec4(math::normalizeSafe(l->direction(), Vec3(0, 0, 1)), std::cos(half * 0.7f));
        } else {
            // A point light has no cone: -2 lies below any cosine, so no direction falls outside
            // it.
            lamp.colour = Vec4(colour, -2);
            lamp.dir = Vec4(0, -1, 0, 1);
        }
        candidates.push_back(lamp);
    }
    const auto keep = std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(lampLimit_));
    // Only the kept part needs ordering, so the rest of the candidates is left unsorted.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                      [](const Lamp& a, const Lamp& b) { return a.key < b.key; });
    std::copy_n(candidates.begin(), keep, g.lamps.begin());
    g.lampCount = static_cast<int>(keep);
}

// Returns one bit for each kept lamp whose light touches the box: lamps 0 and 2 give binary 101,
// which is 5.
std::uint32_t Renderer::lampsReaching(const Bounds& bounds) const {
    const Gpu& g = *gpu_;
    std::uint32_t mask = 0;
    for (int i = 0; i < g.lampCount; ++i) {
        const Lamp& lamp = g.lamps[static_cast<std::size_t>(i)];
        // Sphere against box: the nearest point of the box within the range.
        const Vec3 nearest = glm::clamp(lamp.centre, bounds.center - bounds.extents, bounds.center + bounds.extents);
        const Vec3 d = nearest - lamp.centre;
        // Squared on both sides to avoid a root. A lamp inside the box has distance 0 and always
        // counts.
        if (glm::dot(d, d) < lamp.radius * lamp.radius) mask |= 1u << i;
    }
    return mask;
}

// Sends the lamps named in the mask to the current mesh program, so useMeshProgram must have run
// first.
void Renderer::uploadLamps(std::uint32_t mask) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    MeshProgram& m = *g.mesh;
    // Neighbouring objects are often lit by the same lamps, and then nothing is sent. The mask
    // alone is enough to compare because it is reset for each camera.
    if (mask == m.lampsUploaded) return;
    m.lampsUploaded = mask;
    int n = 0;
    for (int i = 0; i < g.lampCount; ++i) {
        if (!(mask & (1u << i))) continue;
        const Lamp& lamp = g.lamps[static_cast<std::size_t>(i)];
        // Packs the chosen lamps to the front: a mask of 5 puts lamp 0 in slot 0 and lamp 2 in
        // slot 1, and the shader loops over n entries.
        const auto k = static_cast<std::size_t>(n++);
        g.lampPos[k] = lamp.pos;
        g.lampColour[k] = lamp.colour;
        g.lampDir[k] = lamp.dir;
    }
    gl.Uniform1i(m.lampCount, n);
    // With the count at 0 the arrays are not read, so stale entries may stay.
    if (n == 0) return;
    gl.Uniform4fv(m.lampPos, n, glm::value_ptr(g.lampPos[0]));
    gl.Uniform4fv(m.lampColour, n, glm::value_ptr(g.lampColour[0]));
    gl.Uniform4fv(m.lampDir, n, glm::value_ptr(g.lampDir[0]));
}

// Makes the program for these variant bits current, building it on first need and sending the
// camera's values once per camera.
void Renderer::useMeshProgram(unsigned variant) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    MeshProgram* p = &g.meshes[variant];
    if (!p->program) {
        p->make(g.context, variant, *g.log);
        if (!p->valid()) log_.print("renderer: mesh variant ", variant, " does not build; drawing it plainer");
    }
    // A variant that does not build draws as the plain one, which create() has made sure of, so
    // the object loses detail but does not vanish.
    if (!p->valid()) p = &g.meshes[0];
    // The usual case in a sorted list: the same program again, with nothing to do.
    if (g.mesh == p) return;
    g.mesh = p;
    p->program->use();
    if (p->stamp == g.cameraStamp) return;
    // First use for this camera: the scene's uniforms.
    p->stamp = g.cameraStamp;
    // Lamp indices mean other lamps under a new camera, so the same mask must not count as already
    // sent.
    p->lampsUploaded = ~0u;
    const SceneUniforms& u = g.scene;
    gl.UniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(u.viewProj));
    gl.Uniform3fv(p->sunDir, 1, glm::value_ptr(u.sunDir));
    gl.Uniform3fv(p->sunColor, 1, glm::value_ptr(u.sunColor));
    gl.Uniform3fv(p->sunGlow, 1, glm::value_ptr(u.sunGlow));
    gl.Uniform3fv(p->skyTop, 1, glm::value_ptr(u.skyTop));
    gl.Uniform3fv(p->horizon, 1, glm::value_ptr(u.horizon));
    gl.Uniform3fv(p->ambientSky, 1, glm::value_ptr(u.ambientSky));
    gl.Uniform3fv(p->ambientGround, 1, glm::value_ptr(u.ambientGround));
    gl.Uniform1i(p->fogMode, u.fogMode);
    gl.Uniform3fv(p->fogParams, 1, glm::value_ptr(u.fogParams));
    gl.Uniform3fv(p->cameraPos, 1, glm::value_ptr(u.cameraPos));
    // Texture units, fixed for the whole renderer: 0 for the main texture, 1 for the shadow map, 2
    // for emission.
    gl.Uniform1i(p->mainTex, 0);
    gl.Uniform1i(p->shadowMap, 1);
    gl.Uniform1i(p->emissionMap, 2);
    gl.Uniform1i(p->shadowOn, shadowOn_ ? 1 : 0);
    gl.Uniform1i(p->shadowSoft, softShadows_ ? 1 : 0);
    gl.Uniform1f(p->shadowTexel, shadowTexel_);
    gl.UniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, glm::value_ptr(u.lightViewProj));
    gl.Uniform1f(p->exposure, u.exposure);
}

// Draws one submesh: blend and cull state, the cheapest shader variant that shows the material in
// full, the object's uniforms, then the indices. Depth and blend enabling are left to drawCamera.
void Renderer::drawItem(const DrawItem& item) {
    const GlApi& gl = gpu_->context->gl;
    Gpu& g = *gpu_;
    const Material& mat = *item.material;
    const Shader& shader = *mat.shader();
    if (shader.doubleSided())
        gl.Disable(GL_CULL_FACE);
    else
        gl.Enable(GL_CULL_FACE);
    // Additive blending leaves the target's alpha alone; the other mode builds up coverage in
    // alpha as well.
    if (shader.blend() == BlendMode::Additive)
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Gloss, sky reflection and emission; lit windows only as far as the night lights are on.
    const Texture* glowMap = nullptr;
    // A null or blank map counts as no map, which spares both the variant and a texture fetch.
    if (nightLights_ > 0)
        if (const Texture* t = mat.texturePtr(Material::kEmissionMap); t && !t->blank()) glowMap = t;
    // Packed for the shader as gloss, reflectivity, emission map strength and fill. The material's
    // three values are clamped to 0..1 and default to 0.
    const Vec4 surface(std::clamp(mat.getFloat(Material::kGlossiness, 0), 0.0f, 1.0f),
                       std::clamp(mat.getFloat(Material::kReflectivity, 0), 0.0f, 1.0f), glowMap ? nightLights_ : 0.0f,
                       std::clamp(mat.getFloat(Material::kFill, 0), 0.0f, 1.0f));
    // Unlit surfaces ignore lamps, so the box test is skipped for them.
    const std::uint32_t lamps = g.lampCount > 0 && shader.lit() ? lampsReaching(item.bounds) : 0;
    unsigned variant = displayDirect_ ? sceneShaders::kDirect : 0;
    if (fastShading_)
        variant |= sceneShaders::kFast;
    else {
        // Highlights and reflections cost time on each pixel, so matt materials get a program
        // without them.
        if (shader.lit() && (surface.x > 0 || surface.y > 0)) variant |= sceneShaders::kShiny;
        if (lamps) variant |= sceneShaders::kLamps;
    }
    if (glowMap) variant |= sceneShaders::kGlowMap;
    if (shader.cutout()) variant |= sceneShaders::kCutout;
    // The bits are final only here. The program must be current before the uniform calls below, as
    // they go to whichever one is bound.
    useMeshProgram(variant);
    const MeshProgram& m = *g.mesh;
    if (variant & sceneShaders::kLamps) uploadLamps(lamps);

    const Mat4& model = item.renderer->transform().localToWorldMatrix();
    // Keeps normals at right angles to the surface under uneven scale: stretched by 2 along x, a
    // normal's x must be halved and not doubled. Lengths may change here.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    gl.UniformMatrix4fv(m.model, 1, GL_FALSE, glm::value_ptr(model));
    gl.UniformMatrix3fv(m.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    const Vec4 st(mat.mainTextureScale(), mat.mainTextureOffset());
    gl.Uniform4fv(m.texST, 1, glm::value_ptr(st));
    gl.Uniform4fv(m.color, 1, glm::value_ptr(mat.color()));
    gl.Uniform1i(m.lit, shader.lit() ? 1 : 0);
    // Null when the material has no texture; bindTexture then puts white in its place.
    bindTexture(mat.mainTexture().get(), 0, true);
    gl.Uniform4fv(m.surface, 1, glm::value_ptr(surface));
    const Vec3 emission(mat.getColor(Material::kEmissionColor, colors::kBlack));
    gl.Uniform3fv(m.emission, 1, glm::value_ptr(emission));
    if (glowMap) bindTexture(glowMap, 2, true);

    // Uploading may bind this mesh's vertex array and buffers, so it comes before the binding for
    // the draw.
    uploadMesh(*item.mesh);
    const detail::GpuMesh& gm = *item.mesh->gpu();
    // Also catches a mesh whose arrays were released before this context had them: its ranges are
    // empty.
    if (static_cast<std::size_t>(item.subMesh) >= gm.ranges.size()) return;
    const auto [offset, count] = gm.ranges[static_cast<std::size_t>(item.subMesh)];
    if (count == 0) return;
    gl.BindVertexArray(gm.vao);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), gm.indexType,
                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * gm.indexSize));
    ++building_.drawCalls;
    building_.triangles += static_cast<int>(count / 3);
}

// Binds a texture to a unit and brings its GPU copy up to date: creates it if needed, sends
// changed pixels, then adjusts filters to the current quality. World textures and 2D layers differ
// in when they get mip levels.
void Renderer::bindTexture(const Texture* texture, int unit, bool world) {
    const GlApi& gl = gpu_->context->gl;
    if (!texture || texture->blank()) texture = &gpu_->white;
    detail::GpuTexture* gt = texture->gpu();
    // A GPU copy from another context is useless here. The weak pointer is empty when that context
    // is gone, so the comparison fails and a new name is made.
    if (!gt || gt->context.lock() != gpu_->context) {
        auto fresh = std::make_unique<detail::GpuTexture>();
        fresh->context = gpu_->context;
        gl.GenTextures(1, &fresh->name);
        gt = fresh.get();
        // The texture owns its GPU record from here on; gt still points at the same object.
        texture->setGpu(std::move(fresh));
    }
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(GL_TEXTURE_2D, gt->name);
    // World textures always get mip levels (crisp and cheap to sample from
    // afar) unless they ask for hard pixels; 2D layers keep theirs as set.
    const bool mips = texture->width() * texture->height() > 1 &&
                      (world ? texture->filter() != FilterMode::Point
                             : texture->mipmaps() && texture->filter() == FilterMode::Trilinear);
    // Enlarging has no use for mip levels, so only the smaller side below depends on them.
    const GLint mag = texture->filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint min = !mips ? mag : trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    const float maxAnisotropy = gpu_->context->maxAnisotropy;
    // Zero stands for not applicable, either for want of mip levels or of driver support, and is
    // kept apart from 1, the mildest real setting.
    const float anisotropy = mips && maxAnisotropy > 0 ? std::clamp(anisotropy_, 1.0f, maxAnisotropy) : 0.0f;
    // Released pixels are on the GPU already: nothing to send again. A new
    // context cannot have them: said once, and the texture samples black.
    const bool fresh = gt->version != texture->version() && texture->readable();
    // Version 0 means nothing was ever sent. Taking over the texture's version makes the message
    // appear once.
    if (gt->version == 0 && !texture->readable()) {
        gt->version = texture->version();
        log_.print("renderer: texture '", texture->name(), "' was released before this context took it");
    }
    if (fresh) {
        // Recorded before the upload; from now on a change is seen as a different version number.
        gt->version = texture->version();
        uploadPixels(*texture);
        // Built from the level just sent, so it must follow uploadPixels.
        if (mips) gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = texture->wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    // The quality may change the filter of a texture already there.
    if (fresh || gt->minFilter != min) {
        // The copy was sent without mip levels, as its old filter shows, and now needs them. Under
        // a mip filter without the levels the texture would be incomplete and sample black.
        if (!fresh && mips && (gt->minFilter == GL_LINEAR || gt->minFilter == GL_NEAREST))
            gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        gt->minFilter = min;
    }
    // Skipped while both values are 0, so a driver without the extension never sees the parameter.
    // Going back to 0 sets it to 1, which turns the filter off.
    if (gt->anisotropy != anisotropy && (anisotropy > 0 || gt->anisotropy > 0)) {
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::max(anisotropy, 1.0f));
        gt->anisotropy = anisotropy;
    }
    // Last, because the pixels must stay readable until everything above is done with them.
    if (fresh) texture->uploaded();
}

// Sends the top level to whichever texture is bound on the active unit, so bindTexture has to bind
// it first.
void Renderer::uploadPixels(const Texture& texture) {
    const GlApi& gl = gpu_->context->gl;
    const auto pixels = texture.image().pixels();
    // Rows are packed tightly. With the default of 4, GL would expect a 5-pixel row of single
    // bytes to take 8.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
#if !defined(__EMSCRIPTEN__)
    // Coverage alone goes up as one byte a pixel, read back as white with
    // that alpha (WebGL has no swizzle, so the page keeps four bytes).
    if (texture.alphaOnly()) {
        auto& alpha = gpu_->alphaScratch;
        alpha.resize(pixels.size());
        std::transform(pixels.begin(), pixels.end(), alpha.begin(), [](const Rgba8& p) { return p.a; });
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.width(), texture.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                      alpha.data());
        alpha = {};
        // The swizzle makes the single channel look like white with alpha, so the shaders need no
        // special case for it.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        return;
    }
    // Swizzles stay with the texture; one that was alpha-only before would otherwise keep showing
    // white.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_GREEN);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_BLUE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
#endif
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels.data());
}

// Brings a mesh's GPU copy up to date: buffers are made on first use and refilled when the mesh's
// version changes. After it returns, gpu() is set for this context, but the mesh's vertex array
// need not be bound.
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
        // The element buffer binding is part of the vertex array, so it is made while that array
        // is bound and comes back with it at each draw.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
        // Needed once only: later uploads refill the same buffers, and the array keeps pointing at
        // them. The packed normal must be declared with 4 components, as GL asks of that format.
        setAttributes(gl, sizeof(MeshVertex),
                      {{0, 3, offsetof(MeshVertex, pos)},
                       {1, 4, offsetof(MeshVertex, normal), GL_INT_2_10_10_10_REV},
                       {2, 2, offsetof(MeshVertex, uv)},
                       {3, 4, offsetof(MeshVertex, color), GL_UNSIGNED_BYTE}});
        gm = fresh.get();
        mesh.setGpu(std::move(fresh));
    }
    // The common path on each draw, when nothing changed.
    if (gm->version == mesh.version()) return;
    gm->version = mesh.version();
    if (!mesh.readable()) return;  // released arrays are on the GPU already

    const auto v = mesh.vertices();
    const auto n = mesh.normals();
    const auto uv = mesh.uv();
    const auto c = mesh.colors();
    const std::size_t count = v.size();
    auto& verts = g.meshScratch;
    verts.resize(count);
    MeshVertex* out = verts.data();
    // Stands in for missing normals, so such a mesh is lit as if it were flat ground.
    const std::uint32_t up = packNormal(Vec3(0, 1, 0));
    for (std::size_t i = 0; i < count; ++i) {
        MeshVertex& mv = out[i];
        // An optional array counts only when it has one entry per vertex; a shorter or longer one
        // is ignored as a whole, so the loop cannot read past its end.
        const Vec2 t = uv.size() == count ? uv[i] : Vec2(0);
        const Color col = c.size() == count ? c[i] : colors::kWhite;
        mv = {{v[i].x, v[i].y, v[i].z},
              n.size() == count ? packNormal(n[i]) : up,
              {t.x, t.y},
              {unitByte(col.r), unitByte(col.g), unitByte(col.b), unitByte(col.a)}};
    }
    auto& idx = g.indexScratch;
    // The triangles of all submeshes share one index buffer, each list following the one before.
    idx.clear();
    gm->ranges.resize(static_cast<std::size_t>(mesh.subMeshCount()));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto tris = mesh.triangles(s);
        const std::size_t start = idx.size();
        // Indices past the vertex list would read outside the buffer: drop those triangles.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            if (tris[i] < count && tris[i + 1] < count && tris[i + 2] < count)
                idx.insert(idx.end(), &tris[i], &tris[i] + 3);
        // Taken from what was kept, after dropped triangles. Submeshes of 2 and 3 triangles give
        // offset 0 with 6 indices and offset 6 with 9.
        gm->ranges[static_cast<std::size_t>(s)] = {static_cast<std::uint32_t>(start),
                                                   static_cast<std::uint32_t>(idx.size() - start)};
    }
    // Indices of 16 bits when every vertex is in their reach (most meshes).
    const bool shortIndices = count <= 0x10000;
    // At 65536 vertices the highest index is 65535, which still fits 16 bits. Draws read both
    // fields, so they must change together with the buffer's content.
    gm->indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    gm->indexSize = shortIndices ? 2 : 4;
    const void* indexData = idx.data();
    if (shortIndices) {
        auto& shorts = g.shortIndexScratch;
        shorts.resize(idx.size());
        std::transform(idx.begin(), idx.end(), shorts.begin(), [](std::uint32_t i) { return std::uint16_t(i); });
        indexData = shorts.data();
    }
    // The array goes first: an element buffer bound before it would be attached to whichever array
    // was current.
    gl.BindVertexArray(gm->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ebo);
    const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const std::size_t vbytes = count * sizeof(MeshVertex), ibytes = idx.size() * gm->indexSize;
    // In place when the arrays still fit (dynamic meshes keep their size).
    if (vbytes <= gm->vertexCapacity && vbytes > 0)
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
    else {
        // Gives the buffer new storage of exactly this size. The capacity stays the size last
        // allocated, so a mesh that shrinks and grows back within it needs no new storage.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), verts.data(), usage);
        gm->vertexCapacity = vbytes;
    }
    if (ibytes <= gm->indexCapacity && ibytes > 0)
        gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indexData);
    else {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indexData, usage);
        gm->indexCapacity = ibytes;
    }
    // Only after both buffers are filled, since the spans above may point into the mesh's own
    // arrays.
    mesh.uploaded();
    // A large upload's scratch is not kept for the frames after it.
    constexpr std::size_t kKeptScratch = 64 * 1024;
    if (verts.capacity() > kKeptScratch && !mesh.dynamic()) {
        verts = {};
        idx = {};
        g.shortIndexScratch = {};
    }
}

// Draws the recorded quads onto the window in their recorded order, with as few draw calls as that
// order allows.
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
        // The texture corners run top-left, top-right, bottom-right, bottom-left, and must follow
        // the same order as the quad's corners.
        const Vec2 uvs[4] = {
            {q.uv.x, q.uv.y}, {q.uv.xMax(), q.uv.y}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.x, q.uv.yMax()}};
        for (int k = 0; k < 4; ++k)
            verts[i * 4 + static_cast<std::size_t>(k)] = {
                {q.corners[static_cast<std::size_t>(k)].x, q.corners[static_cast<std::size_t>(k)].y, 0},
                {uvs[k].x, uvs[k].y},
                {q.color.r, q.color.g, q.color.b, q.color.a}};
    }
    // Bound before the element buffer, which becomes part of it.
    gl.BindVertexArray(g.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiEbo);
    // Grows both buffers to the number of quads, and to no less than 8192. The indices are the
    // same for each frame, so they are written only here.
    if (quads.size() > g.uiCapacity) {
        g.uiCapacity = std::max(quads.size(), kInitialQuads);
        std::vector<std::uint32_t> idx(g.uiCapacity * 6);
        for (std::uint32_t q = 0; q < g.uiCapacity; ++q) {
            const std::uint32_t b = q * 4;
            // Two triangles sharing the diagonal: quad 2 starts at vertex 8 and gives 8, 9, 10 and
            // 8, 10, 11.
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q) * 6);
        }
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                      GL_STATIC_DRAW);
        // Storage without content; the vertices are copied in below on every call, grown or not.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiCapacity * 4 * sizeof(UiVertex)), nullptr,
                      GL_STREAM_DRAW);
        setAttributes(
            gl, sizeof(UiVertex),
            {{0, 3, offsetof(UiVertex, pos)}, {2, 2, offsetof(UiVertex, uv)}, {3, 4, offsetof(UiVertex, color)}});
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data());

    // The last camera may have left a smaller viewport.
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // This replaces the mesh program without clearing g.mesh; drawCamera does that before its
    // first draw of the next frame.
    g.ui->use();
    gl.Uniform2f(g.uScreen, static_cast<float>(width), static_cast<float>(height));
    gl.Uniform1i(g.uTex, 0);
    const auto clips = canvas_.clips();
    std::size_t start = 0;
    while (start < quads.size()) {
        std::size_t end = start + 1;
        // Only neighbours are joined, because later quads must cover earlier ones: textures A, A,
        // B, A take three draws.
        while (end < quads.size() && quads[end].texture == quads[start].texture && quads[end].clip == quads[start].clip)
            ++end;
        const std::int32_t clip = quads[start].clip;
        // A negative index means the quad is not clipped.
        if (clip >= 0) {
            const Rect& c = clips[static_cast<std::size_t>(clip)];
            gl.Enable(GL_SCISSOR_TEST);
            // Clips count from the top and GL from the bottom: on a 720-pixel frame a clip from y
            // 100 to 150 starts at 720 - 150 = 570.
            gl.Scissor(static_cast<GLint>(c.x), static_cast<GLint>(static_cast<float>(height) - c.yMax()),
                       static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height));
        } else
            gl.Disable(GL_SCISSOR_TEST);
        bindTexture(quads[start].texture, 0, false);
        // Six indices of four bytes a quad: a run starting at quad 10 begins at byte 240.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(start * 6 * sizeof(std::uint32_t)));
        ++building_.drawCalls;
        building_.triangles += static_cast<int>((end - start) * 2);
        start = end;
    }
    // Left on, the last clip would also cut the clears of the next frame.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
}

// Copies the finished window picture into lastFrame_, from which the destructor writes the
// screenshot. It stalls until the GPU has drawn the frame.
void Renderer::readBack(int width, int height) {
    const GlApi& gl = gpu_->context->gl;
    // A picture caps each side; a larger drawable (a resized window) gives its top-left part.
    const int w = std::min(width, Image::kMaxSide), h = std::min(height, Image::kMaxSide);
    // The picture is kept between captures and made anew only when the size changes.
    if (lastFrame_.width() != w || lastFrame_.height() != h) lastFrame_ = Image(w, h);
    // Read straight into the picture, then turn it over in place (GL rows
    // run bottom to top, pictures top to bottom): one row of scratch, not a frame.
    auto px = lastFrame_.pixels();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Starts at height - h because GL counts rows from the bottom: a capped picture thus keeps the
    // top of the frame.
    gl.ReadPixels(0, height - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const auto cols = static_cast<std::size_t>(w);
    readScratch_.resize(cols);
    // Swaps rows from the outside in. With an odd height the middle row is already in place and is
    // not touched.
    for (int y = 0; y < h / 2; ++y) {
        Rgba8* top = px.data() + static_cast<std::size_t>(y) * cols;
        Rgba8* bottom = px.data() + static_cast<std::size_t>(h - 1 - y) * cols;
        std::memcpy(readScratch_.data(), top, cols * sizeof(Rgba8));
        std::memcpy(top, bottom, cols * sizeof(Rgba8));
        std::memcpy(bottom, readScratch_.data(), cols * sizeof(Rgba8));
    }
    for (Rgba8& p : px) p.a = 255;  // pictures of the frame are opaque
}

}  // namespace taxi
