/*
 * Compares the date stored at the last check with the current one and opens the bonus panel when
 * the day count between them is positive. start() sets the amount first, because the label and the
 * payout both read bonusCoin. Showing the panel pays nothing; the money changes in the OK handler.
 */
#include "menus/Daily_Bonus_Controller.h"

#include <string>

#include "common/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Label.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
constexpr const char* kDateKey = "CurDate3";
}  // namespace

void Daily_Bonus_Controller::start() {
    bonusCoin = random().range(200, 501);
    SettingsStore* store = runtime().service<SettingsStore>();
    if (!store) return;
    const LocalMoment now = clock();
    if (!store->hasKey(kDateKey)) {
        installationDate = now.localTicks;
        store->setString(kDateKey, EncodeLocalDate(now));
        ShowBonus();
        return;
    }
    const auto stored = DecodeLocalDate(store->getString(kDateKey), now.offsetTicks);
    if (!stored) {
        // Not a date this game wrote: no bonus for it, and a good date from now on.
        log().line("Daily_Bonus_Controller: unreadable \"CurDate3\"; the check starts again from now");
        store->setString(kDateKey, EncodeLocalDate(now));
        return;
    }
    installationDate = *stored;
    CheckBonus(now);
}

void Daily_Bonus_Controller::CheckBonus(const LocalMoment& now) {
    // Rounds down to midnight, also for negative ticks, since the outer remainder is never
    // negative: with a day of 10 ticks, 27 gives 20 and -3 gives -10.
    currentDate = now.localTicks - (now.localTicks % kTicksPerDay + kTicksPerDay) % kTicksPerDay;
    if (DaysBetween(installationDate, currentDate) > 0) ShowBonus();
    // Stored whether or not a bonus was shown, so the next start compares with this one.
    if (auto* store = runtime().service<SettingsStore>()) store->setString(kDateKey, EncodeLocalDate(now));
}

void Daily_Bonus_Controller::ShowBonus() {
    if (GameObject* panel = dailyBonus.get()) panel->setActive(true);
    if (Label* label = labelBonus.get()) label->setText(std::to_string(bonusCoin) + " Coins");
}

void Daily_Bonus_Controller::Clicked_Bonus_Button_Ok() {
    using S = Controller_StaticValues;
    if (auto* store = runtime().service<SettingsStore>()) {
        store->setInt("currentMoney", store->getInt("currentMoney") + bonusCoin);
        // Read back so that the global copy matches the stored total.
        S::currentMoney = store->getInt("currentMoney");
    }
    if (GameObject* panel = dailyBonus.get()) panel->setActive(false);
}

}  // namespace taxi
