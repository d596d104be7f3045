// LicenceLadder: which achievement level earns the next driving licence.
// Licences run 1..9; each one asks for one ladder at one level.
#pragma once

namespace taxi {

/// The four achievement levels the licence rules look at.
struct AchieLevels {
    int distance = 0;
    int crash = 0;
    int delivery = 0;
    int engine = 0;
};

/// The licence after one check: licence + 1 when its condition holds, else
/// unchanged (9 and unknown numbers never change).
[[nodiscard]] int nextLicence(int licence, const AchieLevels& levels);

}  // namespace taxi
