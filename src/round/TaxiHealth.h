// TaxiHealth: the taxi's state of repair, 0 to 100 in `totalCarHealth`,
// kept across rounds and launches under the stored key "totalCarHealth".
// Crashes take health in proportion to the speed of the impact, less at
// higher repair levels (`carRepair`, the garage's chosen repair level); when
// a round ends (the scene is left, restarted or the game closed) the
// workshop mends some of it, by the repair level and the time played.
#pragma once

#include <array>

#include "platform/core/ReportSource.h"

namespace taxi {

struct RepairLevel {
    float damageTaken;  ///< share of an impact's damage the body takes
    int mendPerRound;   ///< health mended after a round of kFullRoundSeconds or more
};

class TaxiHealth : public ReportSource {
public:
    static constexpr int kFullHealth = 100;
    /// Health an impact takes per m/s of speed change, before the repair level.
    static constexpr float kDamagePerMetrePerSecond = 1.2f;
    /// Play seconds after which a round earns its whole mend; shorter ones earn a share.
    static constexpr float kFullRoundSeconds = 120;
    static constexpr std::array<RepairLevel, 4> kRepairLevels{
        {{1.0f, 20}, {0.75f, 40}, {0.5f, 70}, {0.3f, kFullHealth}}};

    /// The repair level's figures; a level outside 0..3 is level 0.
    [[nodiscard]] static const RepairLevel& repairLevel(int level);
    /// Health an impact takes: the speed change the taxi takes (m/s) at a repair level; at least 1.
    [[nodiscard]] static int impactDamage(float speedChange, int repairLevel);
    /// Health after the workshop's mend for a round of `playSeconds`.
    [[nodiscard]] static int mended(int health, int repairLevel, float playSeconds);

    /// A crash: takes health for the speed change the taxi took (m/s) and stores it.
    void takeImpact(float speedChange);

    [[nodiscard]] int impacts() const { return impacts_; }
    [[nodiscard]] int damageTaken() const { return damageTaken_; }
    [[nodiscard]] float playSeconds() const { return playSeconds_; }

    void start() override;
    void update() override;
    void onDestroy() override;
    void writeReport(JsonWriter& out) const override;

private:
    void store() const;

    float playSeconds_ = 0;
    float hardestImpact_ = 0;  // m/s
    int impacts_ = 0;
    int damageTaken_ = 0;
    int healthAtStart_ = -1;
    bool mended_ = false;
};

}  // namespace taxi
