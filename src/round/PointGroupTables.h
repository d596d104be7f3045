// The tables of the point-group chooser: candidates per group, the waiting
// figure's yaw per point, the leg times per fare class, and the group step
// with its wrap.
#pragma once

#include <optional>

namespace taxi {

inline constexpr int kPointGroupCount = 12;

/// Candidate points drawn from in group g (0..11); 0 outside.
[[nodiscard]] int groupCandidateCount(int group);

/// Yaw in degrees of the figure at point i of group g; none outside the table.
[[nodiscard]] std::optional<float> ladyYaw(int group, int point);

/// Seconds given for the destination leg of fare class 1..9; none otherwise.
[[nodiscard]] std::optional<float> destinationLegTime(int cat);

/// Seconds given for the pick-up leg of fare class 1..9; none otherwise.
[[nodiscard]] std::optional<float> pickUpLegTime(int cat);

/// The next group: trunc(s * gap + base) with s = +1 when direction is
/// DIR_LEFT, else -1, wrapped once by Points_L - Points_A (11, not 12).
[[nodiscard]] int stepGroup(int base, int gap, int direction);

}  // namespace taxi
