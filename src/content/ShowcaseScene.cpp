/*
 * Builds a self-contained demo that puts the rendering, sound, animation and both GUI styles on
 * one screen. The textures are painted in code, the street and taxi are made of simple shapes, and
 * buildUi lays the widget panel over them. Three small components keep it moving: SkidStrip
 * rewrites its mesh, CameraDrift sways the view, and ShowcaseGui draws its box anew on every GUI
 * pass. buildShowcaseScene ties these together, and buildUi makes sure of an atlas before it
 * creates the first sprite.
 */
#include "content/ShowcaseScene.h"

#include <array>
#include <cmath>
#include <string>

#include "content/SpriteArt.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Label.h"
#include "platform/ui/Painter.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

namespace {

// ---- generated textures -----------------------------------------------------

std::shared_ptr<Texture> asphalt() {
    Image img(256, 256);
    // A fixed seed gives the same grain on every run. The sequence relies on unsigned arithmetic
    // wrapping at 32 bits, which is well defined.
    std::uint32_t s = 12345;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            s = s * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods. The result lies between 0 and 1, so the grey stays between 0.24 and 0.30,
            // with slightly more blue.
            const float n = static_cast<float>((s >> 24) & 0xff) / 255.0f;
            const float g = 0.24f + n * 0.06f;
            img.set(x, y, toRgba8({g, g, g * 1.05f, 1}));
        }
    // The dashes start at 8, 72, 136 and 200 and are 36 long, which leaves gaps of 28. The last
    // gap runs over the tile's edge, 20 pixels at the end and 8 at the start, so the line stays
    // even when the texture repeats.
    Painter p(img);
    // Dashed centre line along v and kerbs at the sides.
    for (int y = 8; y < 256; y += 64) p.fillRoundedRect({124, static_cast<float>(y), 8, 36}, 2, rgb(0xf4f4f4));
    p.fillRoundedRect({0, 0, 10, 256}, 0, rgb(0xbfbfbf));
    p.fillRoundedRect({246, 0, 10, 256}, 0, rgb(0xbfbfbf));
    // All painting has to be done by now, because the image is moved into the texture.
    auto t = std::make_shared<Texture>(std::move(img));
    t->setFilter(FilterMode::Trilinear);
    // Trilinear filtering blends between mip levels, so it needs the mipmaps; together they keep
    // the dashes from shimmering where the road runs into the distance.
    t->setMipmaps(true);
    t->setName("asphalt");
    return t;
}

std::shared_ptr<Texture> windows(const Color& wall) {
    Image img(64, 64, toRgba8(wall));
    Painter p(img);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Of the 16 windows this lights the four on the diagonal: row 1, column 1 gives 10 and
            // row 2, column 2 gives 20, both multiples of 5, while row 1, column 2 gives 13 and
            // stays dark.
            const bool lit = (row * 7 + col * 3) % 5 == 0;
            p.fillRoundedRect({4.0f + col * 16.0f, 4.0f + row * 16.0f, 9, 11}, 1, lit ? rgb(0xffe9a8) : rgb(0x33475e),
                              lit ? rgb(0xffd36b) : rgb(0x1d2a3a));
        }
    auto t = std::make_shared<Texture>(std::move(img));
    t->setFilter(FilterMode::Trilinear);
    t->setMipmaps(true);
    return t;
}

// The 32 x 32 tread texture of the skid marks: white with striped rows.
std::shared_ptr<Texture> treadTexture() {
    // SkidStrip maps v across its width, so these rows become lines running along the skid. The
    // faint rows at 0, 1, 30 and 31 soften the strip's two edges.
    auto t = std::make_shared<Texture>(32, 32, colors::kWhite);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (y == 6 || y == 7 || y == 15 || y == 16 || y == 24 || y == 25) t->setPixel(x, y, {1, 1, 1, 0.6f});
            if (y <= 1 || y >= 30) t->setPixel(x, y, {1, 1, 1, 0.15f});
        }
    // Comes after the last setPixel, as pixel changes reach the drawn texture through it.
    t->apply();
    return t;
}

// ---- scene helpers ----------------------------------------------------------

GameObject& solid(Runtime& rt, const char* name, std::shared_ptr<Mesh> mesh, const Vec3& at, const Color& color,
                  std::shared_ptr<Texture> tex = nullptr, GameObject* parent = nullptr) {
    GameObject& o = rt.createObject(name, parent);
    o.transform().setLocalPosition(at);
    o.addComponent<MeshFilter>(std::move(mesh));
    // Each object gets a material of its own, so a later change, such as the window scale of a
    // building, touches that object alone.
    auto m = std::make_shared<Material>();
    m->setColor(color);
    m->setMainTexture(std::move(tex));
    o.addComponent<MeshRenderer>(m);
    return o;
}

void buildTaxi(Runtime& rt) {
    // The parts below are children with local positions, so moving or turning this object carries
    // the whole taxi. The body points along its local z, turned 25 degrees here.
    GameObject& car = rt.createObject("Car");
    car.transform().setPosition({1.6f, 0, 4});
    car.transform().setEulerAngles({0, -25, 0});
    const Color yellow = rgb(0xf7c20a), dark = rgb(0x202326);
    solid(rt, "Body", primitives::box({1.9f, 0.7f, 4.4f}), {0, 0.75f, 0}, yellow, nullptr, &car);
    solid(rt, "Cabin", primitives::box({1.7f, 0.6f, 2.2f}), {0, 1.38f, -0.2f}, yellow, nullptr, &car);
    // At 1.72 m it is 2 cm wider than the cabin, so the glass stands 1 cm out on each side instead
    // of flickering in the same plane. The stripe does the same on the 1.9 m body.
    solid(rt, "Windscreen", primitives::box({1.72f, 0.45f, 2.0f}), {0, 1.4f, -0.2f}, rgb(0x4a6f8f), nullptr, &car)
        .transform()
        .setLocalScale({1.0f, 1.0f, 1.06f});
    solid(rt, "Sign", primitives::box({0.7f, 0.25f, 0.3f}), {0, 1.8f, -0.3f}, rgb(0xfafafa), nullptr, &car);
    solid(rt, "Stripe", primitives::box({1.92f, 0.12f, 4.2f}), {0, 0.9f, 0}, dark, nullptr, &car);
    // The centres are at 0.38 m, the wheel's radius, so the tyres touch the road at y = 0. The
    // cylinders stand upright when made and are laid onto the x axis in the loop.
    const std::array<Vec3, 4> wheels = {Vec3(-0.95f, 0.38f, 1.4f), Vec3(0.95f, 0.38f, 1.4f), Vec3(-0.95f, 0.38f, -1.4f),
                                        Vec3(0.95f, 0.38f, -1.4f)};
    const char* names[4] = {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = solid(rt, names[i], primitives::cylinder(0.38f, 0.3f, 20), wheels[static_cast<std::size_t>(i)],
                              dark, nullptr, &car);
        w.transform().setLocalEulerAngles({0, 0, 90});
    }
}

// A curved skid strip behind the taxi: a dynamic mesh rewritten in place.
class SkidStrip : public Component {
public:
    // Sizes all arrays once and then fills them in place: rebuild() writes by index and does not
    // grow them. The normals and triangles never change, since the strip stays flat and its pairs
    // keep their order.
    void awake() override {
        mesh_ = std::make_shared<Mesh>();
        mesh_->markDynamic();
        verts_.resize(kPairs * 2);
        uv_.resize(kPairs * 2);
        colors_.resize(kPairs * 2);
        normals_.assign(kPairs * 2, math::kUp);
        for (int i = 0; i + 1 < kPairs; ++i) {
            // Pair i owns vertices 2i and 2i + 1. For i = 0 the quad is split into 0, 1, 3 and 0,
            // 3, 2; the 40 pairs make 39 quads, or 234 indices.
            const auto a = static_cast<std::uint32_t>(i * 2);
            tris_.insert(tris_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        gameObject().addComponent<MeshFilter>(mesh_);
        // The fading is done in the vertex colours' alpha, so the material has to be one that
        // blends.
        auto m = std::make_shared<Material>(Shader::find("Transparent"));
        m->setMainTexture(treadTexture());
        m->setFloat("_NormFactor", 0.7f);
        m->setColor({0.15f, 0.15f, 0.15f, 0.9f});
        gameObject().addComponent<MeshRenderer>(m).setCastShadows(false);
        // Gives the mesh valid contents at once, before the first update comes.
        rebuild(0);
    }
    void update() override { rebuild(time().time()); }

private:
    // Has to be 2 or more, because rebuild() divides by kPairs - 1.
    static constexpr int kPairs = 40;
    void rebuild(float t) {
        // The mark fades in along its length as if just laid.
        for (int i = 0; i < kPairs; ++i) {
            // Runs from exactly 0 at the first pair to exactly 1 at the last, i = 39.
            const float s = static_cast<float>(i) / (kPairs - 1);
            // Leads from (-3.5, -4.5) in x and z to about (1.7, 2.5), behind the taxi, with the
            // sine bending the path. The 2 cm of height keep the strip from flickering against the
            // road surfaces at 0 and 0.005.
            const Vec3 c(-3.5f + s * 4.8f + std::sin(s * 2.6f) * 0.8f, 0.02f, -4.5f + s * 7.0f);
            // Half the strip's width, the same for all pairs, so the mark is about 0.32 m wide and
            // does not turn with the curve.
            const Vec3 side(0.16f, 0, -0.02f);
            verts_[static_cast<std::size_t>(i * 2)] = c - side;
            verts_[static_cast<std::size_t>(i * 2 + 1)] = c + side;
            // The tread repeats six times along the strip; v is 0 on one edge and 1 on the other.
            uv_[static_cast<std::size_t>(i * 2)] = {s * 6, 0};
            uv_[static_cast<std::size_t>(i * 2 + 1)] = {s * 6, 1};
            // The first factor grows from 0 to 1 by s = 0.71 and then holds; the second swings
            // between 0.6 and 0.9 over time. Halfway along, at s = 0.5, alpha therefore moves
            // between 0.42 and 0.63, before the material's own 0.9.
            const float a = math::clamp01(s * 1.4f) * (0.75f + 0.15f * std::sin(t * 2 + s * 6));
            colors_[static_cast<std::size_t>(i * 2)] = colors_[static_cast<std::size_t>(i * 2 + 1)] = {1, 1, 1, a};
        }
        mesh_->setVertices(verts_);
        mesh_->setNormals(normals_);
        mesh_->setUv(uv_);
        mesh_->setColors(colors_);
        mesh_->setTriangles(tris_);
        // The bounds follow from the vertices, so they are worked out after the new ones are set;
        // stale bounds could get the strip culled while it is in view.
        mesh_->recalculateBounds();
    }
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> verts_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> tris_;
};

// A slow camera drift so the scene reads as 3D.
class CameraDrift : public Component {
public:
    void update() override {
        // An angle in degrees that swings between -8 and 8, once in 2π / 0.15, about 42 seconds.
        // At 8 degrees the camera is about 1.95 m to the side, and z hardly leaves -11.
        const float a = std::sin(time().time() * 0.15f) * 8;
        transform().setPosition(Vec3(std::sin(a * math::kDeg2Rad) * 14, 5.5f, -12 + std::cos(a * math::kDeg2Rad)));
        // Has to follow setPosition, as the direction to the target depends on where the camera
        // now stands.
        transform().lookAt({1.0f, 1.0f, 4.5f});
    }
};

// The immediate-mode part: a box with a caption and a button.
class ShowcaseGui : public Component {
public:
    void onGUI() override {
        Gui* gui = runtime().service<Gui>();
        // Leaves before beginGroup, so a group is never opened without its endGroup.
        if (!gui) return;
        const float w = static_cast<float>(gui->screenWidth()), h = static_cast<float>(gui->screenHeight());
        // Scales the layout from a height of 720. At 1080 k is 1.5: the group is 504 wide and
        // starts 540 from the right edge, which leaves a margin of 36. Positions inside the group
        // count from its own corner.
        const float k = h / 720;
        gui->beginGroup({w - 360 * k, 24 * k, 336 * k, 140 * k});
        gui->box({0, 0, 336 * k, 140 * k});
        // The style is copied, as is the button's below, so the changes stay in this box and do
        // not reach the shared skin.
        GuiStyle title = gui->skin().label;
        title.fontSize = 20 * k;
        title.bold = true;
        title.align = TextAlign::Center;
        gui->label({0, 10 * k, 336 * k, 30 * k}, "Immediate-mode GUI", &title);
        GuiStyle button = gui->skin().button;
        button.fontSize = 18 * k;
        // The call draws the button and also answers whether it was clicked, so the new count
        // shows in the caption from the next pass on.
        if (gui->button({48 * k, 60 * k, 240 * k, 56 * k},
                        clicks_ ? "Clicked " + std::to_string(clicks_) : "GUI Button", &button))
            ++clicks_;
        gui->endGroup();
    }

private:
    int clicks_ = 0;
};

// ---- widgets ----------------------------------------------------------------

template <typename W>
W& widget(Runtime& rt, const char* name, GameObject& parent, const Vec2& at, const Vec2& size) {
    // Places the widget relative to its parent; W can be any component that has setSize.
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(Vec3(at, 0));
    W& w = o.template addComponent<W>();
    w.setSize(size);
    return w;
}

Sprite& sprite(Runtime& rt, const char* name, GameObject& parent, const char* sprite, const Vec2& at, const Vec2& size,
               SpriteType type = SpriteType::Simple) {
    Sprite& s = widget<Sprite>(rt, name, parent, at, size);
    s.setSpriteName(sprite);
    s.setType(type);
    return s;
}

Label& label(Runtime& rt, const char* name, GameObject& parent, std::string_view text, const Vec2& at, const Vec2& size,
             float fontSize, bool bold = false) {
    Label& l = widget<Label>(rt, name, parent, at, size);
    l.setText(text);
    l.setFontSize(fontSize);
    l.setBold(bold);
    l.setEffect(TextEffect::Shadow);
    return l;
}

void buildUi(Runtime& rt) {
    UiSystem* ui = rt.service<UiSystem>();
    // Builds the art only when the font is usable and the current atlas is missing or has no
    // "play" picture, so an atlas that already holds it is kept. The null test of ui has to come
    // first, because the other tests read through it.
    if (ui && ui->font()->valid() && (!ui->atlas() || !ui->atlas()->contains("play")))
        ui->setAtlas(buildSpriteArt(*ui->font(), *ui->boldFont()));

    GameObject& root = rt.createObject("UI Root");
    root.addComponent<UiRoot>(720.0f);

    // Left panel of widgets.
    GameObject& panelObj = rt.createObject("Panel", &root);
    panelObj.addComponent<UiAnchor>(AnchorSide::Left, Vec2(220, 10));
    Sprite& bg = panelObj.addComponent<Sprite>("panel");
    bg.setType(SpriteType::Sliced);
    bg.setSize({400, 620});
    label(rt, "Title", panelObj, "Widget toolkit", {0, 270}, {360, 44}, 30, true);

    sprite(rt, "Meter", panelObj, "for_hire", {-95, 205}, {170, 52});
    sprite(rt, "Booked", panelObj, "booked", {95, 205}, {170, 52});

    // A filled bar whose fill amount a clip-free routine would drive; here 65 %.
    sprite(rt, "BarBack", panelObj, "bar_back", {0, 145}, {340, 30}, SpriteType::Sliced);
    Sprite& fill = sprite(rt, "BarFill", panelObj, "bar_fill", {0, 145}, {340, 30}, SpriteType::Filled);
    // Fills 221 of the 340 units. The label's "65 %" is fixed text, so change both together.
    fill.setFillAmount(0.65f);
    label(rt, "BarLabel", panelObj, "Speed 65 %", {0, 145}, {340, 30}, 18, true);

    // A button that plays a synthesised sound and pulses by an animation clip.
    GameObject& buttonObj = rt.createObject("Button_Sound", &panelObj);
    buttonObj.transform().setLocalPosition({0, 70, 0});
    Sprite& bs = buttonObj.addComponent<Sprite>("button_green");
    bs.setType(SpriteType::Sliced);
    bs.setSize({300, 70});
    buttonObj.addComponent<TouchCollider>();
    Button& button = buttonObj.addComponent<Button>();
    Label& caption = label(rt, "Label", buttonObj, "Play a sound", {0, 2}, {280, 60}, 26, true);
    auto& source = buttonObj.addComponent<AudioSource>();
    // Two sines at 880 and 1320 Hz, a fifth apart, under a decay that has fallen to about 3 % at
    // the end of the 0.6 s. The sum can reach 0.9 at most, and times 0.7 that is 0.63, so the
    // sound does not clip.
    source.setClip(synth::generate("chime", 0.6f, [](float t) {
        return (synth::oscillator(synth::Wave::Sine, t * 880) * 0.6f +
                synth::oscillator(synth::Wave::Sine, t * 1320) * 0.3f) *
               std::exp(-t * 6) * 0.7f;
    }));
    auto& anim = buttonObj.addComponent<Animation>();
    AnimationClip pulse;
    pulse.name = "Button";
    // Swells to 112 % at 0.12 s and is back at normal size by 0.3 s, so the button keeps its size
    // after a click. The clip's name must be the one given to play() in the handler.
    pulse.scale = AnimationCurve{{0, 1}, {0.12f, 1.12f}, {0.3f, 1}};
    anim.addClip(pulse);
    int plays = 0;
    // The counter is captured by value and the lambda is mutable, because the local variable is
    // gone once buildUi returns. The three references point to components on this button and its
    // child, so they must not be removed while the button can still be clicked.
    button.onClick.add([&source, &anim, &caption, plays](GameObject&) mutable {
        source.play();
        anim.play("Button");
        caption.setText("Played " + std::to_string(++plays));
    });

    // Carousel icons.
    const std::array<const char*, 5> icons = {"play", "Sound On", "Achivement", "Licence", "Help"};
    // Spaces the icons 74 units apart around the middle: x runs -148, -74, 0, 74, 148.
    for (std::size_t i = 0; i < icons.size(); ++i)
        sprite(rt, icons[i], panelObj, icons[i], {-148.0f + 74.0f * static_cast<float>(i), -20}, {70, 70});

    // A scroll view of leaderboard strips.
    GameObject& viewObj = rt.createObject("Quest Log", &panelObj);
    viewObj.transform().setLocalPosition({-10, -180, 0});
    ScrollView& view = viewObj.addComponent<ScrollView>();
    view.setSize({340, 210});
    viewObj.addComponent<TouchCollider>();
    const char* names[6] = {"Ava", "Noah", "Mia", "Leo", "Zoe", "Sam"};
    for (int k = 0; k < 6; ++k) {
        GameObject& row = rt.createObject("Strip_" + std::to_string(k), &viewObj);
        // Rows step down by 52 from y = 72. The view is 210 high and ends at -105, so rows 4 and
        // 5, centred at -136 and -188, start outside it and give the view something to scroll.
        row.transform().setLocalPosition({0, 72.0f - 52.0f * static_cast<float>(k), 0});
        Sprite& s = row.addComponent<Sprite>(k == 1 ? "strip_selected" : "strip_unselected");
        s.setType(SpriteType::Sliced);
        s.setSize({330, 48});
        sprite(rt, "Icon", row, ("character_" + std::to_string(k + 1)).c_str(), {-140, 0}, {40, 40});
        Label& n = label(rt, "Number", row, std::to_string(k + 1), {-100, 0}, {30, 40}, 20, true);
        // Dark text on the selected strip and white on the others; the name below follows the same
        // rule.
        n.setColor(k == 1 ? Color(0.1f, 0.1f, 0.1f, 1) : colors::kWhite);
        Label& nm = label(rt, "Name", row, names[k], {-20, 0}, {120, 40}, 20);
        nm.setAlignment(TextAlign::Left);
        nm.setColor(k == 1 ? Color(0.1f, 0.1f, 0.1f, 1) : colors::kWhite);
        // The number of full stars is 5 - k % 3, so the rows show 5, 4, 3, 5, 4, 3.
        for (int st = 0; st < 5; ++st)
            sprite(rt, "Star", row, st < 5 - k % 3 ? "star" : "star_empty", {70.0f + 20.0f * static_cast<float>(st), 0},
                   {20, 20});
    }
    GameObject& barObj = rt.createObject("Scroll Bar", &panelObj);
    // The bar is a child of the panel and not of the view, whose right edge is at -10 + 170 = 160;
    // the bar covers 166 to 178, just outside it.
    barObj.transform().setLocalPosition({172, -180, 0});
    ScrollBar& bar = barObj.addComponent<ScrollBar>();
    bar.setSize({12, 200});
    bar.setView(&view);

    // The lower message banner with its clip.
    GameObject& banner = rt.createObject("Sprite_LowerMessage", &root);
    banner.addComponent<UiAnchor>(AnchorSide::Bottom, Vec2(120, 60));
    Sprite& bb = banner.addComponent<Sprite>("panel");
    bb.setType(SpriteType::Sliced);
    bb.setSize({620, 64});
    Label& msg = label(rt, "message", banner, "You Made New High Score.", {0, 0}, {600, 56}, 26, true);
    msg.setColor(rgb(0xffd54a));
    auto& bannerAnim = banner.addComponent<Animation>();
    AnimationClip show;
    show.name = "showLowerMessage";
    // The banner fades in while it rises 30 units, both within 0.4 s. It starts by itself, so the
    // name passed to setPlayAutomatically has to match the clip's.
    show.alpha = AnimationCurve{{0, 0}, {0.4f, 1}};
    show.y = AnimationCurve{{0, -30}, {0.4f, 0}};
    bannerAnim.addClip(show);
    bannerAnim.setPlayAutomatically("showLowerMessage");

    // Corner pieces: the pause button and a character.
    GameObject& pause = rt.createObject("Pause", &root);
    // With a size of 80 the picture ends 20 units from the screen's right and bottom edges; the
    // next one, 100 further left, keeps the same gap of 20 between them.
    pause.addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-60, 60));
    pause.addComponent<Sprite>("pause").setSize({80, 80});
    GameObject& corner = rt.createObject("Button_Corner_Main", &root);
    corner.addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-160, 60));
    corner.addComponent<Sprite>("_IN").setSize({80, 80});
}

}  // namespace

void buildShowcaseScene(Runtime& rt) {
    GameObject& env = rt.createObject("Environment");
    auto& settings = env.addComponent<RenderSettings>();
    settings.ambient = rgb(0x7a8aa0);
    // Linear fog is complete at 220, well before the camera's far plane at 400, so distant
    // geometry has already faded into the fog colour where it is cut off.
    settings.fogMode = FogMode::Linear;
    settings.fogStart = 40;
    settings.fogEnd = 220;
    settings.fogColor = rgb(0xc4d4e6);
    settings.skyTop = rgb(0x3f7fcf);

    GameObject& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({48, -35, 0});
    sun.addComponent<Light>().setIntensity(1.05f);

    // Streets: a crossing of two roads on a pavement block.
    solid(rt, "Pavement", primitives::plane(400, 400, {1, 1}), {0, -0.02f, 0}, rgb(0x8f9196));
    // Both roads share this one texture. 33 repeats over 400 m make tiles of about 12.1 m, close
    // to the 12 m width, so the picture is hardly stretched.
    auto road = asphalt();
    GameObject& r1 = solid(rt, "Road_NS", primitives::plane(12, 400, {1, 33}), {0, 0, 0}, colors::kWhite, road);
    (void)r1;
    // Lies 5 mm above the first road, and both lie above the pavement at -0.02, so the overlapping
    // planes do not flicker. It crosses at z = 30, the place the building loop leaves free.
    GameObject& r2 = solid(rt, "Road_EW", primitives::plane(12, 400, {1, 33}), {0, 0.005f, 30}, colors::kWhite, road);
    r2.transform().setEulerAngles({0, 90, 0});

    // Buildings along the roads.
    const std::array<Color, 5> walls = {rgb(0xb5651d), rgb(0xd9c5a0), rgb(0x8a9bb0), rgb(0xc97b63), rgb(0xe0e0d8)};
    int n = 0;
    for (int side : {-1, 1})
        for (int i = -3; i <= 6; ++i) {
            if (i == 3) continue;  // the crossing
            const float height = 8.0f + static_cast<float>((i * 7 + side * 3 + 20) % 5) * 5.0f;
            // The counter moves on only for buildings that are made, so the five wall colours keep
            // their sequence across the gap at the crossing. The wall colour is painted into the
            // texture, which is why the object itself stays white.
            const Color wall = walls[static_cast<std::size_t>((n++) % 5)];
            GameObject& b = solid(rt, "Building", primitives::box({10, height, 9}),
                                  {static_cast<float>(side) * 13.5f, height * 0.5f, static_cast<float>(i) * 10.0f},
                                  colors::kWhite, windows(wall));
            // Repeats the window tile once for every 5 m of height, so storeys look equally tall
            // on all buildings: one of 23 m gets 4.6 repeats.
            b.getComponent<MeshRenderer>()->sharedMaterial()->setMainTextureScale({2, height / 5});
        }
    // Street furniture: hydrants and posts.
    for (int i = 0; i < 6; ++i) {
        // A centre at half the cylinder's height, 0.35 of 0.7 here and 1.6 of 3.2 for the post,
        // puts the foot at y = 0. Both rows stand between the road's edge at 6 m and the house
        // fronts at 8.5 m.
        solid(rt, "Hydrant", primitives::cylinder(0.18f, 0.7f, 12),
              {-7.2f, 0.35f, -8.0f + 9.0f * static_cast<float>(i)}, rgb(0xd32f2f));
        solid(rt, "Post", primitives::cylinder(0.08f, 3.2f, 8), {7.4f, 1.6f, -12.0f + 9.0f * static_cast<float>(i)},
              rgb(0x37474f));
    }
    solid(rt, "TimeBonus", primitives::sphere(0.6f, 20, 12), {-2.5f, 0.9f, 12}, rgb(0x29b6f6));

    buildTaxi(rt);
    // Left at the origin on purpose: the strip's vertices are written as world positions, so
    // moving this object would shift the mark away from the taxi.
    rt.createObject("SkidMesh FR_Wheel Car").addComponent<SkidStrip>();

    GameObject& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    Camera& c = cam.addComponent<Camera>();
    c.setFieldOfView(55);
    c.setNearClipPlane(0.3f);
    c.setFarClipPlane(400);
    cam.addComponent<AudioListener>();
    cam.addComponent<CameraDrift>();
    cam.addComponent<ShowcaseGui>();
    // The same place and target as CameraDrift has at angle 0, so the first update does not make
    // the view jump. Change both together.
    cam.transform().setPosition({0, 5.5f, -11});
    cam.transform().lookAt({1.0f, 1.0f, 4.5f});

    buildUi(rt);
}

}  // namespace taxi
