/*
 * Answers lookups by group, point and fare class from constant tables, checking the range before
 * indexing, and steps from one group to another. It keeps no state.
 */
#include "round/PointGroupTables.h"

#include <array>

#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// Also the limit for reading kYaw, whose shorter rows are filled up with zeros: a count raised
// without adding its yaws would give 0 degrees.
constexpr std::array<int, kPointGroupCount> kCandidates{2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};

// One row per group, as many entries as its candidates.
constexpr std::array<std::array<float, 6>, kPointGroupCount> kYaw{{
    {90, 90},
    {90, 90},
    {90, 90, 135, 90},
    {90, 90},
    {90, 90, 90, 135, 90, 90},
    {180, 90, 90, 90, 90},
    {105, 58, 270, 90},
    {270, 270, 90, 90},
    {297, 90, 90},
    {90, 90, 90, 90, 90, 90},
    {90, 40, 90, 270, 45, 210},
    {225, 90, 90, 90},
}};

constexpr std::array<float, 9> kDestinationTime{60, 90, 120, 150, 160, 170, 180, 190, 200};

}  // namespace

int groupCandidateCount(int group) { return group >= 0 && group < kPointGroupCount ? kCandidates[group] : 0; }

std::optional<float> ladyYaw(int group, int point) {
    // An unknown group has a count of 0, so this one test rejects a bad group as well as a bad
    // point.
    if (point < 0 || point >= groupCandidateCount(group)) return std::nullopt;
    return kYaw[group][point];
}

std::optional<float> destinationLegTime(int cat) {
    if (cat < 1 || cat > 9) return std::nullopt;
    return kDestinationTime[cat - 1];
}

std::optional<float> pickUpLegTime(int cat) {
    if (cat < 1 || cat > 9) return std::nullopt;
    return 120.0f;
}

int stepGroup(int base, int gap, int direction) {
    // Every direction other than DIR_LEFT subtracts the gap.
    const float s = direction == S::DIR_LEFT ? 1.0f : -1.0f;
    int g = static_cast<int>(s * static_cast<float>(gap) + static_cast<float>(base));
    // At most one wrap is made, so a gap wider than the span can still end outside the groups.
    if (g < S::Points_A)
        g += S::Points_L;
    else if (g > S::Points_L)
        g += S::Points_A - S::Points_L;
    return g;
}

}  // namespace taxi
