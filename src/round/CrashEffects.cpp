/*
 * Shows sparks, chips and a flash where the vehicle hits something, and plays the matching sound.
 * Crashes and scrapes put particles into two fixed pools used as rings, where a new particle takes
 * the slot written longest ago; a negative age marks a slot as free. Each frame update ages and
 * moves the live particles, then rewrites the corners of one mesh per pool to face the camera. The
 * start method has to run first, because it seeds the random numbers and makes the meshes and the
 * sound source.
 */
#include "round/CrashEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "round/CrashImpact.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kSparkStreak = 0.045f;  // seconds of flight a spark's streak shows
constexpr float kSparkWidth = 0.035f;   // half width, metres
constexpr int kFlashStreaks = 10;       // a crash's first, brightest streaks
constexpr float kFlashLife = 0.09f;     // seconds
constexpr float kCarryShare = 0.6f;     // of the taxi's velocity the particles keep
constexpr int kScrapeSparks = 5;
constexpr float kScrapeSound = 2.5f;                        // m/s closing from which a scrape knocks too
constexpr float kGlassShare = 0.15f, kPlasticShare = 0.3f;  // of the chips; the rest is paint

// Where the pools fold their free slots while nothing lives: far under the
// city, so that the renderer's view test drops the mesh without a draw.
const Vec3 kOutOfSight{0, -1000, 0};

const Color kSparkHot = {1.0f, 0.92f, 0.65f, 1};
const Color kSparkWarm = {1.0f, 0.5f, 0.12f, 1};
const Color kSparkCool = {0.7f, 0.12f, 0.03f, 1};
const Color kPlastic = rgb(0x2a2c30);
const Color kGlass = rgb(0xcfe6f2, 0.8f);

// Alpha is blended too. The share t is not clamped, so callers keep it between 0 and 1.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A fixed-size mesh of quads whose corners are rewritten in place.
std::shared_ptr<Mesh> quadMesh(Runtime& rt, const char* name, std::size_t quads, std::shared_ptr<Material> material,
                               std::vector<Vec3>& verts, std::vector<Color>& colors) {
    // The caller keeps both arrays and rewrites them later: the particle in slot i owns corners 4i
    // to 4i + 3.
    verts.assign(4 * quads, kOutOfSight);
    colors.assign(4 * quads, colors::kClear);
    std::vector<Vec2> uv(4 * quads);
    std::vector<std::uint32_t> tris;
    tris.reserve(6 * quads);
    for (std::uint32_t q = 0; q < quads; ++q) {
        uv[4 * q] = {0, 0}, uv[4 * q + 1] = {0, 1}, uv[4 * q + 2] = {1, 1}, uv[4 * q + 3] = {1, 0};
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1, for example, gets
        // the indices 4, 5, 6, 6, 7, 4.
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) tris.push_back(4 * q + i);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->markDynamic();
    mesh->setVertices(verts);
    mesh->setColors(colors);
    mesh->setUv(uv);
    mesh->setTriangles(tris);
    mesh->recalculateBounds();
    GameObject& o = rt.createObject(name);
    o.addComponent<MeshFilter>(mesh);
    o.addComponent<MeshRenderer>(std::move(material)).setCastShadows(false);
    return mesh;
}

// Two directions across a normal.
void across(const Vec3& n, Vec3& a, Vec3& b) {
    // The normal must have unit length. Crossing a vertical normal with the up axis gives zero,
    // which cannot be normalized, so steep normals use the x axis instead.
    const Vec3 ref = std::fabs(n.y) < 0.9f ? math::kUp : Vec3(1, 0, 0);
    a = glm::normalize(glm::cross(n, ref));
    // Already unit length, because a and n are perpendicular unit vectors.
    b = glm::cross(a, n);
}

}  // namespace

// Rises linearly from 0 at kCrashSpeed to 1 at kFullCrashSpeed; a speed halfway between them gives
// 0.5.
float CrashEffects::strengthFor(float closingSpeed) {
    return math::clamp01((closingSpeed - kCrashSpeed) / (kFullCrashSpeed - kCrashSpeed));
}

// From 16 sparks at strength 0 to 70 at strength 1.
int CrashEffects::sparksFor(float strength) { return 16 + static_cast<int>(54 * math::clamp01(strength)); }

// From 3 chips to 22. The fraction is dropped, so strength 0.5 gives 3 + 9 = 12.
int CrashEffects::chipsFor(float strength) { return 3 + static_cast<int>(19 * math::clamp01(strength)); }

void CrashEffects::start() {
    // One number from the round's generator seeds the effect's own: a seed
    // shows the same sparks every time, and crashes draw nothing from the round's.
    seed_ = static_cast<std::uint32_t>(random().next() >> 32) | 1u;
    sparkMesh_ = quadMesh(runtime(), "CrashSparks", kMaxSparks, sparkMaterial, sparkVerts_, sparkColors_);
    chipMesh_ = quadMesh(runtime(), "CrashChips", kMaxChips, chipMaterial, chipVerts_, chipColors_);
    // Either component may be absent; carried and crash check for that before using them.
    body_ = gameObject().getComponent<Rigidbody>();
    vehicle_ = gameObject().getComponent<VehicleController>();
    // A child at zero offset, so the sound moves with the vehicle.
    GameObject& sound = runtime().createObject("Sound of crashes", &gameObject());
    sound.transform().setLocalPosition(Vec3(0));
    AudioSource& source = sound.addComponent<AudioSource>();
    source.setMinDistance(10);
    source.setSpatialBlend(1);
    source.setPlayOnAwake(false);
    source_ = &source;
    // Silent plays hand the clips to the device now, so that the first crash finds them ready.
    for (const auto* clip : {&knock, &crunch})
        if (*clip) source.playOneShot(*clip, 0);
}

void CrashEffects::update() {
    // The search repeats each frame until a camera is found. Until then the eye is taken as a
    // point 3 above and 7 behind along the world z axis.
    if (!camera_) camera_ = runtime().findWithTag("MainCamera");
    const GameObject* cam = camera_.get();
    step(time().deltaTime(), cam ? cam->transform().position() : transform().position() + Vec3(0, 3, -7));
}

float CrashEffects::unit() {
    // xorshift32: the effect's own numbers, apart from the round's.
    seed_ ^= seed_ << 13;
    // Zero would map to zero for good in these shifts, which is why start forces the lowest bit of
    // the seed on.
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The upper 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

Vec3 CrashEffects::carried() const {
    const Rigidbody* body = body_.get();
    return body ? body->velocity() * kCarryShare : Vec3(0);
}

// One strength scales the whole effect. At 0.5 the burst has 43 sparks and 12 chips at speed 10.5,
// the flash has speed 11, the camera shake is 0.65 and the volume 0.725.
void CrashEffects::crash(const Vec3& point, const Vec3& normal, float closingSpeed) {
    const float s = strengthFor(closingSpeed);
    ++crashes_;
    lastScrape_ = time().timeAsDouble();  // the impact's other contacts are this crash
    burst(point, normal, sparksFor(s), chipsFor(s), 5 + 11 * s);
    flash(point, normal, 6 + 10 * s);
    if (VehicleController* vehicle = vehicle_.get()) vehicle->shakeCamera(0.3f + 0.7f * s);
    play(closingSpeed >= kCrunchSpeed ? crunch : knock, 0.45f + 0.55f * s);
}

void CrashEffects::scrape(const Vec3& point, const Vec3& normal, float closingSpeed, float slideSpeed) {
    const double now = time().timeAsDouble();
    // A contact that lasts many frames gives at most one burst per kScrapeGap. A crash resets the
    // same clock, so it also holds back scrapes just after it.
    if (now - lastScrape_ < kScrapeGap) return;
    lastScrape_ = now;
    ++scrapes_;
    // The faster of the two speeds counts, capped at 15, so the burst speed tops out at 6.5.
    // Sliding at 10 while closing at 1 gives 5.
    burst(point, normal, kScrapeSparks, 0, 2 + 0.3f * std::min(std::max(slideSpeed, closingSpeed), 15.0f));
    if (closingSpeed >= kScrapeSound) play(knock, 0.25f);
}

void CrashEffects::burst(const Vec3& point, const Vec3& normal, int sparks, int chips, float speed) {
    // The bounce height is this object's own height at the moment of the burst. It is shared by
    // both pools, so a new burst also moves it for particles already in flight.
    floor_ = transform().position().y;
    const float len = glm::length(normal);
    // A normal of almost no length has no usable direction, so up stands in for it.
    const Vec3 n = len > 1e-4f ? normal / len : math::kUp;
    const Vec3 carry = carried();
    for (int i = 0; i < sparks; ++i) emitSpark(point, n, carry, speed);
    for (int i = 0; i < chips; ++i) emitChip(point, n, carry, speed);
}

void CrashEffects::emitSpark(const Vec3& point, const Vec3& n, const Vec3& carry, float speed) {
    Vec3 a, b;
    across(n, a, b);
    // Off the surface and along it, a little upward: a fan from the contact.
    const Vec3 dir = glm::normalize(n * (0.3f + 0.7f * unit()) + a * (2 * unit() - 1) * 1.3f + b * (unit() - 0.3f) +
                                    math::kUp * (0.5f + 1.0f * unit()));
    Particle& p = sparks_[static_cast<std::size_t>(nextSpark_)];
    // The index wraps round, so a full pool loses its earliest spark rather than refusing the new
    // one.
    nextSpark_ = (nextSpark_ + 1) % kMaxSparks;
    p.position = point;
    // Each spark gets 0.45 to 1.2 times the burst speed on top of the carried velocity.
    p.velocity = carry + dir * speed * (0.45f + 0.75f * unit());
    p.age = 0;
    p.life = 0.25f + 0.45f * unit();
    p.size = kSparkWidth * (0.7f + 0.6f * unit());
}

void CrashEffects::flash(const Vec3& point, const Vec3& normal, float speed) {
    const float len = glm::length(normal);
    const Vec3 n = len > 1e-4f ? normal / len : math::kUp;
    Vec3 a, b;
    across(n, a, b);
    // A star of short, wide streaks all round the contact.
    for (int i = 0; i < kFlashStreaks; ++i) {
        // Each streak has its own tenth of a turn and strays by at most half of it, so streaks
        // cannot bunch up: streak 3 lies between 108 and 126 degrees.
        const float turn = 6.2831853f * (static_cast<float>(i) + 0.5f * unit()) / kFlashStreaks;
        // Flash streaks live in the spark pool, so they move, fade and count as sparks.
        Particle& p = sparks_[static_cast<std::size_t>(nextSpark_)];
        nextSpark_ = (nextSpark_ + 1) % kMaxSparks;
        p.position = point;
        // The taxi's velocity is left out here, so the star spreads from the contact instead of
        // travelling with the car.
        p.velocity = (a * std::cos(turn) + b * std::sin(turn) + n * 0.4f) * speed * (0.8f + 0.4f * unit());
        p.age = 0;
        p.life = kFlashLife;
        p.size = kSparkWidth * 2.2f;
    }
}

void CrashEffects::emitChip(const Vec3& point, const Vec3& n, const Vec3& carry, float speed) {
    Vec3 a, b;
    across(n, a, b);
    const Vec3 dir = glm::normalize(n * (0.5f + unit()) + a * (2 * unit() - 1) * 1.2f + math::kUp * (0.8f + unit()));
    Particle& p = chips_[static_cast<std::size_t>(nextChip_)];
    nextChip_ = (nextChip_ + 1) % kMaxChips;
    p.position = point;
    p.velocity = carry + dir * speed * (0.3f + 0.4f * unit());
    p.age = 0;
    p.life = 1.4f + 0.8f * unit();
    // Radians per second, up to 14 in either direction.
    p.spin = (2 * unit() - 1) * 14;
    // One draw decides the material: below 0.15 is glass, from there to 0.45 is plastic, and the
    // rest takes the paint colour.
    const float kind = unit();
    const bool glass = kind < kGlassShare;
    p.size = glass ? 0.04f + 0.04f * unit() : 0.06f + 0.08f * unit();
    p.color = glass ? kGlass : kind < kGlassShare + kPlasticShare ? kPlastic : paint;
}

// Without a settings store there is no sound. The setting is read for each sound, so a change
// counts from the next one.
bool CrashEffects::soundAllowed() const {
    const SettingsStore* store = runtime().service<SettingsStore>();
    return store && store->getInt("isSound") == 1;
}

void CrashEffects::play(const std::shared_ptr<const AudioClip>& clip, float volume) {
    AudioSource* source = source_.get();
    if (!clip || !source || !soundAllowed()) return;
    source->playOneShot(clip, volume);
    // Recorded only for sounds that were really started; a muted or missing clip leaves the
    // previous values in place.
    lastClip_ = clip.get();
    lastVolume_ = volume;
}

int CrashEffects::liveSparks() const {
    return static_cast<int>(
        std::count_if(sparks_.begin(), sparks_.end(), [](const Particle& p) { return p.age >= 0; }));
}

int CrashEffects::liveChips() const {
    return static_cast<int>(std::count_if(chips_.begin(), chips_.end(), [](const Particle& p) { return p.age >= 0; }));
}

void CrashEffects::step(float dt, const Vec3& eye) {
    // A negative step would make particles younger and move them backwards.
    dt = std::max(dt, 0.0f);
    for (Particle& p : sparks_) {
        if (p.age < 0) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.age = -1;
            continue;
        }
        p.velocity.y -= kGravity * dt;
        p.position += p.velocity * dt;
        // Sparks that reach the road skitter along it.
        if (p.position.y < floor_ && p.velocity.y < 0) {
            p.position.y = floor_;
            // Keeps 70% of the speed along the road and turns 30% of the fall upward: landing at 4
            // down leaves at 1.2 up. The test for downward motion stops a rising spark from being
            // flipped again.
            p.velocity = {p.velocity.x * 0.7f, -p.velocity.y * 0.3f, p.velocity.z * 0.7f};
        }
    }
    for (Particle& p : chips_) {
        if (p.age < 0) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.age = -1;
            continue;
        }
        p.velocity.y -= kGravity * dt;
        p.position += p.velocity * dt;
        if (p.position.y < floor_ + 0.01f && p.velocity.y < 0) {
            p.position.y = floor_ + 0.01f;
            // Chips lose more speed along the road than sparks do, so they settle sooner.
            p.velocity = {p.velocity.x * 0.5f, -p.velocity.y * 0.3f, p.velocity.z * 0.5f};
            p.spin *= 0.5f;
        }
    }
    writeSparks(eye);
    writeChips(eye);
}

void CrashEffects::writeSparks(const Vec3& eye) {
    const int live = liveSparks();
    // When the last spark dies, sparksShown_ is still true for one more pass, which folds the
    // whole mesh out of sight. After that, idle frames stop here.
    if (!sparkMesh_ || (live == 0 && !sparksShown_)) return;
    sparksShown_ = live > 0;
    Vec3 anchor = kOutOfSight;
    for (std::size_t i = 0; i < sparks_.size(); ++i) {
        const Particle& p = sparks_[i];
        const std::size_t v = 4 * i;
        if (p.age < 0) continue;
        // Ends up as the position of the last live spark in the pool, for finishPool to fold the
        // free slots onto.
        anchor = p.position;
        // The streak trails back along the path: at speed 10 it is 0.45 long.
        const Vec3 tail = p.position - p.velocity * kSparkStreak;
        Vec3 along = p.position - tail;
        // A nearly still spark would collapse to nothing, so it gets a short upright streak.
        if (glm::length(along) < 0.04f) along = Vec3(0, 0.04f, 0);
        // Perpendicular to both the streak and the line of sight, which turns the quad's width
        // towards the eye. Seen end-on this product is zero, and the x axis is used instead.
        Vec3 side = glm::cross(along, eye - p.position);
        const float sideLength = glm::length(side);
        side = sideLength > 1e-6f ? side / sideLength * p.size : Vec3(p.size, 0, 0);
        sparkVerts_[v] = tail - side;
        sparkVerts_[v + 1] = p.position - side;
        sparkVerts_[v + 2] = p.position + side;
        sparkVerts_[v + 3] = tail + side;
        // White hot, then orange, then a dull red as it dies.
        const float t = p.age / p.life;
        Color c = t < 0.35f ? mix(kSparkHot, kSparkWarm, t / 0.35f) : mix(kSparkWarm, kSparkCool, (t - 0.35f) / 0.65f);
        // Slow at first and quick at the end: 0.75 at half life, 0 at the end. Colour and alpha
        // are both scaled by it.
        const float fade = 1 - t * t;
        c = {c.r * fade, c.g * fade, c.b * fade, fade};
        for (std::size_t k = 0; k < 4; ++k) sparkColors_[v + k] = c;
    }
    finishPool(sparks_, anchor, sparkVerts_, sparkColors_, *sparkMesh_);
}

void CrashEffects::finishPool(std::span<const Particle> pool, const Vec3& anchor, std::vector<Vec3>& verts,
                              std::vector<Color>& colours, Mesh& mesh) {
    // Free slots fold onto a live particle, so the mesh's bounds stay round the burst.
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i].age >= 0) continue;
        const std::size_t v = 4 * i;
        // Four equal corners enclose no area, so a free slot draws nothing.
        verts[v] = verts[v + 1] = verts[v + 2] = verts[v + 3] = anchor;
        for (std::size_t k = 0; k < 4; ++k) colours[v + k] = colors::kClear;
    }
    mesh.setVertices(verts);
    mesh.setColors(colours);
    // Has to follow setVertices, so that the bounds match the new corners.
    mesh.recalculateBounds();
}

void CrashEffects::writeChips(const Vec3& eye) {
    const int live = liveChips();
    if (!chipMesh_ || (live == 0 && !chipsShown_)) return;
    chipsShown_ = live > 0;
    Vec3 anchor = kOutOfSight;
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const Particle& p = chips_[i];
        const std::size_t v = 4 * i;
        if (p.age < 0) continue;
        anchor = p.position;
        // A square facing the eye, turning as it tumbles.
        Vec3 toEye = eye - p.position;
        const float d = glm::length(toEye);
        // An eye right at the chip gives no direction, so a fixed one is used.
        toEye = d > 1e-5f ? toEye / d : Vec3(0, 0, -1);
        Vec3 right = glm::cross(math::kUp, toEye);
        // With the eye straight above or below, the cross product vanishes and the x axis takes
        // over.
        right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vec3(1, 0, 0);
        const Vec3 up = glm::cross(toEye, right);
        const float angle = p.spin * p.age;
        // Both half-axes turn by the same angle and so stay perpendicular; the second is shortened
        // to 0.7 of the size.
        const Vec3 r = (right * std::cos(angle) + up * std::sin(angle)) * p.size;
        const Vec3 u = (up * std::cos(angle) - right * std::sin(angle)) * p.size * 0.7f;
        chipVerts_[v] = p.position - r - u;
        chipVerts_[v + 1] = p.position - r + u;
        chipVerts_[v + 2] = p.position + r + u;
        chipVerts_[v + 3] = p.position + r - u;
        Color c = p.color;
        const float left = p.life - p.age;
        // Full alpha until 0.35 s before the end, then a straight fade. With 0.07 s left the
        // factor is 0.2, which takes glass from 0.8 to 0.16.
        c.a *= std::min(1.0f, left / 0.35f);
        for (std::size_t k = 0; k < 4; ++k) chipColors_[v + k] = c;
    }
    finishPool(chips_, anchor, chipVerts_, chipColors_, *chipMesh_);
}

}  // namespace taxi
