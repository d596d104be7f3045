/*
 * Turns the speed change of a crash into lost health, and play time into a mend at the end of the
 * round. The health lives in the static totalCarHealth, so it outlasts this component, while the
 * members hold one round's tallies for the report. Update gathers the play seconds that onDestroy
 * spends, and both a crash and the mend are written to the settings at once.
 */
#include "round/TaxiHealth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
}  // namespace

const RepairLevel& TaxiHealth::repairLevel(int level) {
    return kRepairLevels[static_cast<std::size_t>(level >= 0 && level < 4 ? level : 0)];
}

// A 10 m/s change at level 1 costs 1.2 * 10 * 0.75 = 9 health; a negative change counts as 0 and
// still costs 1.
int TaxiHealth::impactDamage(float speedChange, int level) {
    const float damage = kDamagePerMetrePerSecond * std::max(speedChange, 0.0f) * repairLevel(level).damageTaken;
    return std::max(1, static_cast<int>(std::lround(damage)));
}

int TaxiHealth::mended(int health, int level, float playSeconds) {
    const float share = std::clamp(playSeconds / kFullRoundSeconds, 0.0f, 1.0f);
    // Thirty seconds at level 2 mend 70 * 0.25 = 17.5, which rounds to 18.
    const int mend = static_cast<int>(std::lround(static_cast<float>(repairLevel(level).mendPerRound) * share));
    return std::clamp(health + mend, 0, kFullHealth);
}

void TaxiHealth::takeImpact(float speedChange) {
    // A crash may come before start or update, so the starting health is taken here before it
    // drops.
    if (healthAtStart_ < 0) healthAtStart_ = S::totalCarHealth;
    const int damage = impactDamage(speedChange, S::carRepair);
    const int before = std::clamp(S::totalCarHealth, 0, kFullHealth);
    S::totalCarHealth = std::max(0, before - damage);
    ++impacts_;
    // Counts only health really lost: a hit of 9 at health 4 adds 4.
    damageTaken_ += before - S::totalCarHealth;
    hardestImpact_ = std::max(hardestImpact_, speedChange);
    store();
}

// The stored entry exists from the start, so a crash's write during play only rewrites it.
void TaxiHealth::start() {
    healthAtStart_ = S::totalCarHealth;
    store();
}

void TaxiHealth::update() {
    if (healthAtStart_ < 0) healthAtStart_ = S::totalCarHealth;
    if (S::currentGameState == S::GAME_PLAY) playSeconds_ += time().deltaTime();
}

// The round is over when its scene goes: a restart, the menu or the end of the game.
void TaxiHealth::onDestroy() {
    // The flag keeps a second call from mending the same round again.
    if (mended_) return;
    mended_ = true;
    S::totalCarHealth = mended(S::totalCarHealth, S::carRepair, playSeconds_);
    store();
}

void TaxiHealth::store() const {
    if (auto* settings = runtime().service<SettingsStore>()) settings->setInt("totalCarHealth", S::totalCarHealth);
}

void TaxiHealth::writeReport(JsonWriter& out) const {
    out.beginObject("damage")
        .field("healthAtStart", healthAtStart_ < 0 ? S::totalCarHealth : healthAtStart_)
        .field("impacts", impacts_)
        .field("damageTaken", damageTaken_)
        .field("hardestImpactMs", hardestImpact_)
        .field("repairLevel", S::carRepair)
        .field("mendAfterRound",
               mended(S::totalCarHealth, S::carRepair, playSeconds_) - std::clamp(S::totalCarHealth, 0, kFullHealth))
        .endObject();
}

}  // namespace taxi
