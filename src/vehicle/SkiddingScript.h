// SkiddingScript: skid effects of one wheel, beside its wheel collider and
// apart from the vehicle controller's own marks. While the round is played
// it spawns the skid-sound template and lays mark quads where the wheel
// slides sideways (or spins up from low rpm under throttle, with
// `startSkid`), and keeps the wheel's smoke going. The quads live in one
// world-space ring mesh per wheel and vanish `markLifetime` seconds after
// they were laid, so skidding creates no objects frame by frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class Material;
class Mesh;
class WheelCollider;
struct WheelHit;

class SkiddingScript : public Component {
public:
    /// Quads one wheel's ring holds: seven seconds at 60 frames a second.
    static constexpr int kMaxQuads = 420;

    float skidAt = 7.5f;      ///< sideways slip magnitude from which the wheel skids
    float soundEmition = 15;  ///< rate at which the sound lock-out runs down, per second
    std::string skidSound;    ///< template path spawned at the contact for each skid sound (none: silent)
    ObjectRef skidSmoke;      ///< smoke object, placed under the wheel at start (a TyreSmoke on it smokes)
    float smokeDepth = 0.4f;  ///< how far below the wheel the smoke object goes
    /// |forward slip| from which a locked or spinning wheel smokes too (above 1: never)
    float smokeAtForwardSlip = 2;
    float markWidth = 0.2f;  ///< half width of a mark quad
    bool startSkid = false;  ///< marks and sounds for wheel spin when taking off
    std::shared_ptr<Material> skidMaterial;
    float markLifetime = 7;  ///< seconds a quad stays (DestroyTimerScript's default)

    // State.
    float currentFrictionValue = 0;  ///< |sideways slip| of the last ground hit
    float soundWait = 0;             ///< a new skid sound needs it at 0 or below
    int skidding = 0;                ///< 1 while a mark strip is running
    std::array<Vec3, 2> lastPos{};   ///< far corners of the last quad
    float vertical = 0;              ///< the component's own throttle axis
    int isSound = 0;                 ///< the stored "isSound", read at start

    /// Take-off spin: slow but turning wheel under throttle, on a collider.
    [[nodiscard]] static bool takeOffSpin(float rpm, float vertical, bool startSkid, bool onCollider);
    /// The wheel skids at `skidAt` and above, or in a take-off spin.
    [[nodiscard]] static bool skids(float friction, float skidAt, bool takeOff) {
        return friction >= skidAt || takeOff;
    }

    /// One frame with this ground hit (null: not grounded) and wheel rpm.
    void step(float dt, const WheelHit* hit, float rpm);
    /// Quads laid and not yet vanished.
    [[nodiscard]] int liveQuads() const { return live_; }
    /// The ring mesh (world space).
    [[nodiscard]] const std::shared_ptr<Mesh>& marks() const { return mesh_; }

    void start() override;
    void update() override;

private:
    void layQuad(const WheelHit& hit);
    void expire();
    void writeQuad(int quad, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    void upload();

    Ref<WheelCollider> wheel_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> vertices_, normals_;
    std::array<double, kMaxQuads> laidAt_{};
    int next_ = 0;    // ring slot of the next quad
    int oldest_ = 0;  // ring slot of the oldest live quad
    int live_ = 0;
    double clock_ = 0;
};

}  // namespace taxi
