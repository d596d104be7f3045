#include "round/TaxiLooks.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

void applyTexture(Runtime& rt, GameObject& car, const char* child, int choice) {
    GameObject* part = car.findChild(child);
    MeshRenderer* renderer = part ? part->getComponent<MeshRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMaterial()) return;
    renderer->sharedMaterial()->setMainTexture(rt.resources().load<Texture>("Texture/car_" + std::to_string(choice + 1)));
}

}  // namespace

// The body's paint material is shared by every painted part of the taxi
// (body and cabin), so the whole car changes colour.
void applyTaxiPaint(Runtime& runtime, GameObject& car, int choice) { applyTexture(runtime, car, "Body", choice); }

void applyTaxiTyres(Runtime& runtime, GameObject& car, int choice) { applyTexture(runtime, car, "FR_Wheel", choice); }

}  // namespace taxi
