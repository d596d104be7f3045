// TaxiWear: shows and makes felt the taxi's state of repair (`totalCarHealth`,
// 0 to 100): the engine loses top speed, smoke rises from the bonnet and
// thickens as health falls, the paint dulls with soot and dirt, the body
// takes dents (where it is hit, and more of them as health falls), the
// windscreen cracks, the bumpers and the roof sign hang loose and a headlight
// goes dark. It follows the global value every frame and changes the car
// only when the value does; a mend takes the dents and cracks away.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "vehicle/BodyDents.h"

namespace taxi {

class Material;
class Texture;
class TyreSmoke;
class VehicleController;

class TaxiWear : public Component {
public:
    /// Share of its top speed a taxi without health keeps.
    static constexpr float kWreckedTopSpeed = 0.55f;
    /// Health below which the bonnet smokes.
    static constexpr int kSmokeBelow = 90;

    /// The smoke emitter on the bonnet, set with the scene.
    Ref<TyreSmoke> engineSmoke;

    /// Share of its top speed the engine reaches at a health: 1 at 100, falling evenly.
    [[nodiscard]] static float topSpeedScale(int health);
    /// How much the bonnet smokes, 0 (none, from kSmokeBelow up) to 1 (no health left).
    [[nodiscard]] static float smokeAmount(int health);
    /// The paint's tint at a health: white when sound, a sooty grey when wrecked.
    [[nodiscard]] static Vec3 paintTint(int health);
    /// Health below which the windscreen is cracked.
    static constexpr int kGlassCracks = 45;
    /// Dents the body shows for its health alone, before any impact of this round.
    [[nodiscard]] static int wearDents(int health);
    /// Closing speed (m/s) from which an impact dents the body.
    static constexpr float kDentFrom = 2.5f;
    /// How deep (m) and how wide (radius, m) an impact at a closing speed dents the body.
    [[nodiscard]] static float impactDentDepth(float closing);
    [[nodiscard]] static float impactDentRadius(float closing);

    [[nodiscard]] const BodyDents& dents() const { return dents_; }

    [[nodiscard]] int shownHealth() const { return shown_; }

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    struct Part {
        ObjectRef object;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    void keep(Part& part, const char* child);
    void show(int health);
    static void hang(const Part& part, bool loose, const Vec3& drop, const Vec3& degrees);

    Ref<VehicleController> vehicle_;
    std::shared_ptr<Material> paint_;  // the body's paint, shared with the cabin
    ObjectRef headlight_;              // the light that breaks
    std::shared_ptr<Material> lit_, broken_;
    Part bumperFront_, bumperRear_, sign_;
    std::shared_ptr<Material> glass_;  // the body's glass
    std::shared_ptr<Texture> clearGlass_, crackedGlass_;
    BodyDents dents_;
    int wearDentsShown_ = 0;
    int shown_ = -1;
};

}  // namespace taxi
