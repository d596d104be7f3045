// Buildings of the city as merged geometry: fronts laid out storey by storey
// so each window repeats per bay, shop fronts with awnings on the street
// sides, roofs with parapets, water tanks, plant rooms and air-conditioning
// units, and the darkening baked into their bases and the paving round them.
#pragma once

#include <array>

#include "content/CityParts.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Random;

namespace city {

inline constexpr float kGroundFloorHeight = 4.0f;
inline constexpr float kStoreyHeight = 3.2f;

/// Faces of a box footprint, in the order used by BuildingSpec::shops.
enum class Side { South, North, West, East };

struct BuildingSpec {
    Vec2 lo{0}, hi{0};  ///< footprint corners (x, z)
    float base = 0;     ///< height of the ground it stands on
    int floors = 3;
    int style = 0;
    Color tint = colors::kWhite;
    std::array<bool, 4> shops{};  ///< sides with shop fronts (South, North, West, East)
};

[[nodiscard]] inline float buildingHeight(int floors) {
    return kGroundFloorHeight + kStoreyHeight * static_cast<float>(floors - 1);
}

/// Fronts, roof and parapet into `shell`; awnings and roof furniture into
/// `detail`; the darkened paving round the base into `ground`.
void addBuilding(MergedMesh& shell, MergedMesh& detail, MergedMesh& ground, const CityLook& look,
                 const BuildingSpec& spec, Random& random);

/// A strip of paving round a footprint, dark at the wall and fading out over `width` metres.
void addBaseShade(MergedMesh& ground, const CityLook& look, const Vec2& lo, const Vec2& hi, float y, float width,
                  float darkness);

}  // namespace city
}  // namespace taxi
