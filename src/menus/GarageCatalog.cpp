/*
 * Holds the garage's fixed tables and turns a chosen level into car settings. Lookups use the
 * category's or level's number as an array index, so the order of the table entries matters. On
 * loading, each category's stored choice is read by its key and passed to applyGarageChoice, which
 * writes the shared static values.
 */
#include "menus/GarageCatalog.h"

#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// Rows must stand in the order of GarageCategory, because garageCategory() indexes by the enum
// value and does not search; a row out of place would give another category's keys and prices.
constexpr std::array<GarageCategoryInfo, kGarageCategories> kCategories{{
    {GarageCategory::Speed,
     "speed_TotalUnlocked",
     "speed_CurrentSelected",
     "UI Root/Options_TopSpeed",
     "UI Root/Background/Button_HandleTopSpeed",
     "TOP SPEED",
     {0, 3000, 8000, 16000}},
    {GarageCategory::Texture,
     "texture_TotalUnlocked",
     "texture_CurrentSelected",
     "UI Root/Options_Textures",
     "UI Root/Background/Button_HandleTexture",
     "PAINT",
     {0, 1000, 6000, 10000}},
    {GarageCategory::Steer,
     "steer_TotalUnlocked",
     "steer_CurrentSelected",
     "UI Root/Options_Steer",
     "UI Root/Background/Button_HandleSteer",
     "STEERING",
     {0, 2000, 6000, 15000}},
    {GarageCategory::Repair,
     "repair_TotalUnlocked",
     "repair_CurrentSelected",
     "UI Root/Options_Repair",
     "UI Root/Background/Button_HandleRepair",
     "REPAIR",
     {0, 400, 1200, 2500}},
    {GarageCategory::Tyre,
     "tyre_TotalUnlocked",
     "tyre_CurrentSelected",
     "UI Root/Options_Tyre",
     "UI Root/Background/Button_HandleTyre",
     "TYRES",
     {0, 1000, 3000, 5000}},
}};

constexpr std::array<float, kGarageLevels> kTopSpeeds{80, 100, 120, 150};
constexpr std::array<SteerLock, kGarageLevels> kSteerLocks{{{20, 20}, {15, 21}, {16, 22}, {17, 23}}};
constexpr std::array<float, kGarageLevels> kTyreGrips{1.0f, 1.1f, 1.2f, 1.3f};

bool validLevel(int level) { return level >= 0 && level < kGarageLevels; }

}  // namespace

std::span<const GarageCategoryInfo, kGarageCategories> garageCategories() { return kCategories; }

const GarageCategoryInfo& garageCategory(GarageCategory category) {
    return kCategories[static_cast<std::size_t>(category)];
}

// An invalid level also costs 0, so a zero price alone does not prove that the level exists: Steer
// at 2 gives 6000, at 4 gives 0.
int garagePrice(GarageCategory category, int level) {
    return validLevel(level) ? garageCategory(category).prices[static_cast<std::size_t>(level)] : 0;
}

// A level outside the table falls back to level 0, so 7 gives 80 instead of reading past the
// array.
float garageTopSpeed(int level) { return kTopSpeeds[static_cast<std::size_t>(validLevel(level) ? level : 0)]; }

SteerLock garageSteerLock(int level) { return kSteerLocks[static_cast<std::size_t>(validLevel(level) ? level : 0)]; }

float garageTyreGrip(int level) { return kTyreGrips[static_cast<std::size_t>(validLevel(level) ? level : 0)]; }

void applyGarageChoice(GarageCategory category, int level) {
    // Checked here because the lookups would turn a bad level into level 0 and overwrite the
    // current setting, while paint, repair and tyres would store the bad number itself.
    if (!validLevel(level)) return;
    switch (category) {
        case GarageCategory::Speed:
            S::carSpeed_Top = garageTopSpeed(level);
            break;
        case GarageCategory::Texture:
            S::carTexture = level;
            break;
        case GarageCategory::Steer:
            S::carSTEER_Min = garageSteerLock(level).min;
            S::carSTEER_Max = garageSteerLock(level).max;
            break;
        case GarageCategory::Repair:
            S::carRepair = level;
            break;
        case GarageCategory::Tyre:
            S::tyreTexture = level;
            break;
    }
}

void loadGarageChoices(const SettingsStore& store) {
    for (const GarageCategoryInfo& c : kCategories) applyGarageChoice(c.category, store.getInt(c.chosenKey));
}

}  // namespace taxi
