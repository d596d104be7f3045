// CrashEffects: what an impact of the taxi shows and sounds like. A counted
// crash throws hot sparks and chips of paint, plastic and glass from the
// contact, jolts the chasing camera and plays a knock or, harder, a crunch,
// all scaled by the closing speed; a scrape or nudge below the crash speed
// throws a few small sparks. The particles live in two fixed pools drawn as
// one world-space mesh each (sparks additive and emissive, chips
// alpha-blended); bursts reuse the oldest slots, and nothing allocates
// after start. The spread comes from the effect's own generator, seeded
// once from the round's at start, so crashes draw nothing from the round's
// random numbers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

struct AudioClip;
class AudioSource;
class Material;
class Mesh;
class Rigidbody;
class VehicleController;

class CrashEffects : public Component {
public:
    static constexpr int kMaxSparks = 120;
    static constexpr int kMaxChips = 40;
    /// Closing speed (m/s) of a crash at full strength: most sparks, the crunch at full volume, the full jolt.
    static constexpr float kFullCrashSpeed = 18;
    /// Closing speed from which a crash plays the crunch rather than the knock.
    static constexpr float kCrunchSpeed = 9;
    /// Seconds between two scrapes' sparks.
    static constexpr float kScrapeGap = 0.12f;

    std::shared_ptr<Material> sparkMaterial;  ///< additive; its _EmissionColor makes the sparks glow
    std::shared_ptr<Material> chipMaterial;   ///< alpha-blended, vertex coloured
    std::shared_ptr<const AudioClip> knock;   ///< a light impact
    std::shared_ptr<const AudioClip> crunch;  ///< a heavy one
    Color paint = rgb(0xffc21a);              ///< the colour of the body's chips

    /// 0..1: how hard a crash closing at this speed (m/s) is.
    [[nodiscard]] static float strengthFor(float closingSpeed);
    /// Sparks a crash of this strength throws.
    [[nodiscard]] static int sparksFor(float strength);
    /// Chips a crash of this strength throws.
    [[nodiscard]] static int chipsFor(float strength);

    /// A counted crash at `point`, the contact's normal pointing from what was hit toward the taxi.
    void crash(const Vec3& point, const Vec3& normal, float closingSpeed);
    /// A contact that is no crash, sliding at `slideSpeed` and closing at `closingSpeed` (m/s).
    void scrape(const Vec3& point, const Vec3& normal, float closingSpeed, float slideSpeed);

    [[nodiscard]] int liveSparks() const;
    [[nodiscard]] int liveChips() const;
    /// Crashes and scrapes shown since start.
    [[nodiscard]] int crashesShown() const { return crashes_; }
    [[nodiscard]] int scrapesShown() const { return scrapes_; }
    /// The clip the last crash or scrape played (null when none or sound is off) and its volume.
    [[nodiscard]] const AudioClip* lastClip() const { return lastClip_; }
    [[nodiscard]] float lastVolume() const { return lastVolume_; }
    [[nodiscard]] const std::shared_ptr<Mesh>& sparkMesh() const { return sparkMesh_; }
    [[nodiscard]] const std::shared_ptr<Mesh>& chipMesh() const { return chipMesh_; }

    void start() override;
    void update() override;
    /// Advances the particles by dt, seen from a camera at `eye`.
    void step(float dt, const Vec3& eye);

private:
    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = -1;  // < 0: free
        float life = 0;
        float size = 0;
        float spin = 0;  // chips: radians a second
        Color color{};
    };
    /// A burst of sparks and chips at a contact.
    void burst(const Vec3& point, const Vec3& normal, int sparks, int chips, float speed);
    void flash(const Vec3& point, const Vec3& normal, float speed);
    void emitSpark(const Vec3& point, const Vec3& normal, const Vec3& carry, float speed);
    void emitChip(const Vec3& point, const Vec3& normal, const Vec3& carry, float speed);
    void play(const std::shared_ptr<const AudioClip>& clip, float volume);
    [[nodiscard]] bool soundAllowed() const;
    [[nodiscard]] float unit();  // 0..1 from the effect's own generator
    [[nodiscard]] Vec3 carried() const;
    void writeSparks(const Vec3& eye);
    void writeChips(const Vec3& eye);
    /// Parks a pool's free slots on `anchor` and hands its quads to the mesh.
    static void finishPool(std::span<const Particle> pool, const Vec3& anchor, std::vector<Vec3>& verts,
                           std::vector<Color>& colours, Mesh& mesh);

    std::array<Particle, kMaxSparks> sparks_{};
    std::array<Particle, kMaxChips> chips_{};
    std::vector<Vec3> sparkVerts_, chipVerts_;
    std::vector<Color> sparkColors_, chipColors_;
    std::shared_ptr<Mesh> sparkMesh_, chipMesh_;
    ObjectRef camera_;
    Ref<AudioSource> source_;
    Ref<Rigidbody> body_;
    Ref<VehicleController> vehicle_;
    const AudioClip* lastClip_ = nullptr;
    float lastVolume_ = 0;
    float floor_ = 0;  // height the particles land on: the road under the taxi
    double lastScrape_ = -1e9;
    std::uint32_t seed_ = 0x9e3779b9u;
    int nextSpark_ = 0, nextChip_ = 0;
    int crashes_ = 0, scrapes_ = 0;
    bool sparksShown_ = false, chipsShown_ = false;
};

}  // namespace taxi
