// Controller_AchieManager: the achievement ladders and the licence ladder.
// Lives for the whole run on the scene object "Controller_AchieManager":
// checks the lifetime totals of the global state every few seconds of play
// (it reads them and never sets them back), announces each step through
// Controller_Message, keeps its levels in the stored settings and uncovers
// the badges of the achievements page.
#pragma once

#include "menus/AchieLadders.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class SettingsStore;

class Controller_AchieManager : public Component {
public:
    /// Achievement levels 0..4 of the four ladders.
    int achie_OpenCrash = 0;
    int achie_OpenDistance = 0;
    int achie_OpenDelivary = 0;
    int achie_OpenCarValue = 0;
    /// Licence level 1..9; the main menu reads it for the licence pages, and
    /// it is mirrored in the global state's `totalLicence` for the fares.
    int totalLicence = 1;
    /// Next check on the play clock, seconds; the gap between checks, seconds of play.
    float achieCheckTime = 0;
    float achieCheckTime_Gap = 2;
    /// The achievements page, looked up when first needed.
    ObjectRef gameObject_Achie;

    /// Reloads the stored levels and uncovers the badges of the unlocked steps.
    /// Called by the main menu each time the achievements page opens.
    void OpenAchie();
    /// The licence level (same as totalLicence).
    [[nodiscard]] int GetLice() const { return totalLicence; }

    /// Reads the levels and licence, or stores the first-start values when
    /// "achie_OpenCrash" is missing; then raises each lifetime total to at
    /// least what its level proves, and the engine total to the engines owned.
    void GetPrefValues();
    /// Takes at most one licence step and makes it the current fare class.
    void CheckLice();
    void CheckAchie_Distance();
    void CheckAchie_Crash();
    void CheckAchie_Delivery();
    void CheckAchie_Engine();

    void awake() override;
    void start() override;
    void update() override;

private:
    int& levelOf(AchieLadder ladder);
    static int& totalOf(AchieLadder ladder);
    void RaiseTotalsToProgress(SettingsStore& store);
    void CheckAchie(AchieLadder ladder, int counter);
    void ShowMessage(const char* mesg);
    SettingsStore* settings() const;
};

}  // namespace taxi
