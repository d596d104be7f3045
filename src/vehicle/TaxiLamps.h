// TaxiLamps: the taxi's lamps follow the driving and the time of day. The
// head lamps glow softly by day and shine at night, when the two headlight
// beams come on (unless the lamp is broken); the tail lamps glow at night and
// brighten when braking; the reversing lamps light in reverse; the roof sign
// glows at night. It writes the lamp materials' colour and emission only
// when a lamp's state changes.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Color.h"

namespace taxi {

class Light;
class Material;
class MeshRenderer;
class RenderSettings;
class VehicleController;

class TaxiLamps : public Component {
public:
    /// Night lights above which the head lamps and their beams come on.
    static constexpr float kNightFrom = 0.3f;

    struct Lamp {
        std::shared_ptr<Material> material;
        Color off{0, 0, 0, 1};   ///< the lens's colour unlit
        Color lit{1, 1, 1, 1};   ///< the lens's colour lit
        Color glow{0, 0, 0, 1};  ///< emission at full strength (may exceed 1)
        float shown = -1;
    };
    Lamp head, tail, reverse, sign;
    /// The head lamp whose breaking (another material on it) puts out its beam.
    Ref<MeshRenderer> leftHead, rightHead;
    Ref<Light> leftBeam, rightBeam;

    /// How strongly each lamp shines, 0..1, for a state of the car.
    struct State {
        bool night = false;
        bool braking = false;
        bool reversing = false;
    };
    [[nodiscard]] static float headLevel(const State& s) { return s.night ? 1.0f : 0.25f; }
    [[nodiscard]] static float tailLevel(const State& s) { return s.braking ? 1.0f : s.night ? 0.4f : 0.0f; }
    [[nodiscard]] static float reverseLevel(const State& s) { return s.reversing ? 1.0f : 0.0f; }
    [[nodiscard]] static float signLevel(const State& s) { return s.night ? 1.0f : 0.15f; }

    /// The state the lamps show now.
    [[nodiscard]] State state() const;

    void start() override;
    void lateUpdate() override;

private:
    static void show(Lamp& lamp, float level);
    void beam(Ref<Light>& light, const Ref<MeshRenderer>& lamp, bool on);

    Ref<VehicleController> vehicle_;
    Ref<RenderSettings> settings_;
};

}  // namespace taxi
