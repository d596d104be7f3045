/*
 * Equips a car with a CrashEffects component and hands it all it plays and draws with: an additive
 * glowing material for sparks, an unlit transparent one for chips, and two sounds.
 */
#include "content/CrashEffectsContent.h"

#include <memory>

#include "content/GameSounds.h"
#include "content/SceneParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "round/CrashEffects.h"

namespace taxi {

namespace {
// The sparks' own light, past white so that they bloom once the glow pass takes emission.
const Color kSparkGlow = {2.4f, 1.3f, 0.45f, 1};
}  // namespace

// Sounds are registered before gameSound asks for them by name. Both materials are created anew on
// each call and moved into the component, so cars don't share them.
void addCrashEffects(Runtime& rt, GameObject& car) {
    auto sparks = colourMaterial(colors::kWhite, "Additive");
    sparks->setName("CrashSparks");
    sparks->setColor(Material::kEmissionColor, kSparkGlow);
    auto chips = colourMaterial(colors::kWhite, "Transparent/Unlit");
    chips->setName("CrashChips");
    registerGameSounds(rt);
    auto& effects = car.addComponent<CrashEffects>();
    effects.sparkMaterial = std::move(sparks);
    effects.chipMaterial = std::move(chips);
    effects.knock = gameSound(rt, "Sounds/crash_light");
    effects.crunch = gameSound(rt, "Sounds/crash_heavy");
}

}  // namespace taxi
