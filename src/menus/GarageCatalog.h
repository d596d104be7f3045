// GarageCatalog: the garage's five upgrade categories, four levels each:
// stored keys, scene paths, prices and what the chosen level does to the
// global state (top speed, paint, steering lock, repair, tyres).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace taxi {

class SettingsStore;

enum class GarageCategory : std::uint8_t { Speed, Texture, Steer, Repair, Tyre };

inline constexpr int kGarageLevels = 4;
inline constexpr int kGarageCategories = 5;

struct GarageCategoryInfo {
    GarageCategory category;
    const char* ownedKey;                   ///< owned-level array ("speed_TotalUnlocked")
    const char* chosenKey;                  ///< chosen level ("speed_CurrentSelected")
    const char* panelPath;                  ///< option panel ("UI Root/Options_TopSpeed")
    const char* handlePath;                 ///< handle button ("UI Root/Background/Button_HandleTopSpeed")
    const char* title;                      ///< shown on the handle and the panel
    std::array<int, kGarageLevels> prices;  ///< level 0 is never sold
};

/// The categories in the garage's order: top speed, paint, steering, repair, tyres.
[[nodiscard]] std::span<const GarageCategoryInfo, kGarageCategories> garageCategories();
[[nodiscard]] const GarageCategoryInfo& garageCategory(GarageCategory category);

/// Price of a level (1..3); 0 for level 0, which is owned from the start.
[[nodiscard]] int garagePrice(GarageCategory category, int level);

/// Top speed of a level, mph.
[[nodiscard]] float garageTopSpeed(int level);
/// Steering lock of a level, degrees: (carSTEER_Min, carSTEER_Max).
struct SteerLock {
    float min, max;
};
[[nodiscard]] SteerLock garageSteerLock(int level);
/// Grip of a tyre level relative to the standard tyre (level 0).
[[nodiscard]] float garageTyreGrip(int level);

/// Writes the chosen level's effect into the global state: `carSpeed_Top`,
/// `carTexture`, `carSTEER_Min`/`carSTEER_Max`, `carRepair` or `tyreTexture`.
/// A level outside 0..3 changes nothing.
void applyGarageChoice(GarageCategory category, int level);

/// Applies the chosen levels kept in the stored settings to the global state,
/// as the garage does on entry; a missing key is level 0, the garage's first choice.
void loadGarageChoices(const SettingsStore& store);

}  // namespace taxi
