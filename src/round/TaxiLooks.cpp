#include "round/TaxiLooks.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

void applyTexture(Runtime& rt, GameObject& car, const char* child, int choice, bool everyMaterial) {
    GameObject* part = car.findChild(child);
    MeshRenderer* renderer = part ? part->getComponent<MeshRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMaterial()) return;
    const auto texture = rt.resources().load<Texture>("Texture/car_" + std::to_string(choice + 1));
    if (!everyMaterial) {
        renderer->sharedMaterial()->setMainTexture(texture);
        return;
    }
    for (const auto& m : renderer->materials())
        if (m) m->setMainTexture(texture);
}

}  // namespace

// The body's paint material (its first) is shared by every painted part of
// the taxi, so the whole car changes colour; its glass keeps its own texture.
void applyTaxiPaint(Runtime& runtime, GameObject& car, int choice) {
    applyTexture(runtime, car, "Body", choice, false);
}

// The wheels' tyre and rim materials both show the level's texture.
void applyTaxiTyres(Runtime& runtime, GameObject& car, int choice) {
    applyTexture(runtime, car, "FR_Wheel", choice, true);
}

}  // namespace taxi
