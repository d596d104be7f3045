/*
 * Derives night, braking and reversing from the scene's render settings and the vehicle, then
 * drives four lamp materials and two headlight beams from them. lateUpdate() takes one state() per
 * frame and feeds it to show() for each lamp and to beam() for each side; start() looks up both
 * sources and runs the same pass once.
 */
#include "vehicle/TaxiLamps.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

using S = Controller_StaticValues;

void TaxiLamps::start() {
    vehicle_ = gameObject().getComponent<VehicleController>();
    settings_ = runtime().findObjectOfType<RenderSettings>();
    lateUpdate();
}

TaxiLamps::State TaxiLamps::state() const {
    State s;
    const RenderSettings* look = settings_.get();
    // Without render settings it counts as day.
    s.night = look && look->nightLights > kNightFrom;
    if (const VehicleController* v = vehicle_.get()) {
        s.reversing = v->currentGear < 0;
        // The pedal against the direction of travel (held, or the axis already
        // there), or the hand brake.
        const bool back = S::isBrakePressed || v->verticalInput < -0.1f;
        const bool ahead = S::isAccPressed || v->verticalInput > 0.1f;
        s.braking = v->isInsideTheCar && (s.reversing ? ahead : back || v->handBrakeTrue);
    }
    return s;
}

void TaxiLamps::show(Lamp& lamp, float level) {
    // shown starts at -1, outside the 0..1 levels, so the first call with a material writes it;
    // later calls at the same level return here.
    if (!lamp.material || std::fabs(level - lamp.shown) < 1e-3f) return;
    lamp.shown = level;
    lamp.material->setColor(Color(glm::mix(Vec4(lamp.off), Vec4(lamp.lit), level)));
    lamp.material->setColor(Material::kEmissionColor, Color(Vec3(lamp.glow) * level, 1));
}

void TaxiLamps::beam(Ref<Light>& light, const Ref<MeshRenderer>& lamp, bool on) {
    Light* l = light.get();
    if (!l) return;
    // A broken lamp wears another material than the lit one.
    const MeshRenderer* r = lamp.get();
    // Compares material pointers, so an intact head lamp must wear head.material itself, not a
    // copy; with no renderer set the beam follows the night alone.
    const bool whole = !r || r->sharedMaterialPtr() == head.material;
    const bool want = on && whole;
    if (l->enabled() != want) l->setEnabled(want);
}

void TaxiLamps::lateUpdate() {
    const State s = state();
    show(head, headLevel(s));
    show(tail, tailLevel(s));
    show(reverse, reverseLevel(s));
    show(sign, signLevel(s));
    beam(leftBeam, leftHead, s.night);
    beam(rightBeam, rightHead, s.night);
}

}  // namespace taxi
