// LicenceLadder: which achievement level earns the next driving licence.
// Licences run 1..9; each one asks for one ladder at one level.
#pragma once

#include <optional>
#include <string>

#include "menus/AchieLadders.h"

namespace taxi {

/// The four achievement levels the licence rules look at.
struct AchieLevels {
    int distance = 0;
    int crash = 0;
    int delivery = 0;
    int engine = 0;
};

/// What earns a licence: one ladder at one level.
struct LicenceNeed {
    AchieLadder ladder;
    int level;
};

/// The need of licence 2..9; none for 1 and numbers past the ladder.
[[nodiscard]] std::optional<LicenceNeed> licenceNeed(int licence);

/// The licence after one check: licence + 1 when its condition holds, else
/// unchanged (9 and unknown numbers never change).
[[nodiscard]] int nextLicence(int licence, const AchieLevels& levels);

/// The cover text of a licence not yet earned: the badge that earns it and
/// the lifetime total the badge needs ("Unlock LITTLE WRECKER (5 crashes)");
/// empty for licence 1 and unknown numbers.
[[nodiscard]] std::string licenceNeedsText(int licence);

}  // namespace taxi
