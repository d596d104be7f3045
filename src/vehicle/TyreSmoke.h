// TyreSmoke: puffs of tyre smoke from its object's place while a skid asks
// for them (SkiddingScript). The puffs are camera-facing quads in one
// world-space mesh of a fixed size; each rises, grows and fades out.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Material;
class Mesh;

class TyreSmoke : public Component {
public:
    static constexpr int kMaxPuffs = 80;

    float rate = 40;          ///< puffs per second while emitting
    float lifetime = 1.8f;    ///< seconds
    float startSize = 0.45f;  ///< half size at birth, m
    float endSize = 2.0f;     ///< half size at the end, m
    float rise = 0.7f;        ///< m/s upward
    Color color = rgb(0xe4e4e4, 0.75f);
    std::shared_ptr<Material> material;

    void setEmitting(bool on) { emitting_ = on; }
    [[nodiscard]] bool emitting() const { return emitting_; }
    [[nodiscard]] int livePuffs() const;
    [[nodiscard]] const std::shared_ptr<Mesh>& puffs() const { return mesh_; }

    void start() override;
    void update() override;

    /// Advances the puffs by dt, seeing them from a camera with this rotation.
    void step(float dt, const Quat& view);

private:
    struct Puff {
        Vec3 position{0};
        float age = -1;  // < 0: free
    };
    void write(const Quat& view);

    std::array<Puff, kMaxPuffs> puffs_{};
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> vertices_;
    std::vector<Color> colors_;
    ObjectRef camera_;
    float toEmit_ = 0;
    int next_ = 0;
    int born_ = 0;
    bool emitting_ = false;
    bool shown_ = false;  // some puff was drawn last step
};

}  // namespace taxi
