// AchieLadders: the four achievement ladders (distance, crash, delivery,
// engine) as data: stored key, the lifetime total each step needs, step
// messages and badge numbers on the achievements page. No state; the
// manager owns the levels, the global state the totals.
#pragma once

#include <array>

namespace taxi {

/// The ladders in the order they are checked and numbered on the page.
enum class AchieLadder { Distance = 0, Crash = 1, Delivery = 2, Engine = 3 };

/// Steps per ladder; a level of kAchieSteps or more is final.
inline constexpr int kAchieSteps = 4;

/// One ladder's rules.
struct AchieLadderRule {
    /// Stored settings key of the ladder's level.
    const char* levelKey;
    /// Lifetime total needed for the step from level i to i + 1.
    std::array<int, kAchieSteps> thresholds;
    /// Text shown for the step to level i + 1; null shows nothing.
    std::array<const char*, kAchieSteps> messages;
};

/// Indexed by AchieLadder.
extern const std::array<AchieLadderRule, 4> kAchieLadders;

/// The rules of one ladder.
[[nodiscard]] const AchieLadderRule& achieRule(AchieLadder ladder);

/// True when a ladder at `level` with the lifetime total `counter` takes its next step.
[[nodiscard]] bool achieStepDue(const AchieLadderRule& rule, int level, int counter);

/// The least lifetime total a ladder at `level` has reached: the threshold
/// of its last step, 0 at level 0 (and for a broken negative level).
[[nodiscard]] int achieTotalReached(const AchieLadderRule& rule, int level);

/// The achievements page, its badges "Achi_1".."Achi_16" and their lock covers.
inline constexpr const char* kAchiePagePath = "UI Root/Achievment";
inline constexpr const char* kAchieBadgePrefix = "Achi_";
inline constexpr const char* kAchieLockName = "isLocked";

/// Badge number 1..16 of a ladder's step 1..4.
[[nodiscard]] constexpr int achieBadgeNumber(AchieLadder ladder, int step) {
    return static_cast<int>(ladder) * kAchieSteps + step;
}

}  // namespace taxi
