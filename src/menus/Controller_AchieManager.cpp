/*
 * Turns lifetime totals from Controller_StaticValues into achievement and licence steps and keeps
 * them in the settings store. awake loads the stored levels, start then takes at most one licence
 * step, and update compares the totals with the ladder rules at intervals of the play clock. A
 * step is raised in memory, stored, and then announced if its rule has a message. The main menu
 * enters through OpenAchie, which reloads the levels before it hides the locks of reached badges.
 * Without a settings store everything still runs, but on the levels held in memory.
 */
#include "menus/Controller_AchieManager.h"

#include <algorithm>
#include <string>

#include "common/Log.h"
#include "menus/GarageCatalog.h"
#include "menus/LicenceLadder.h"
#include "menus/StoredArrays.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "round/Controller_Message.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {
constexpr const char* kLicenceKey = "totalLicence";
constexpr AchieLadder kAllLadders[] = {AchieLadder::Distance, AchieLadder::Crash, AchieLadder::Delivery,
                                       AchieLadder::Engine};
}  // namespace

SettingsStore* Controller_AchieManager::settings() const {
    SettingsStore* store = runtime().service<SettingsStore>();
    if (!store) log().line("Controller_AchieManager: no stored settings; levels are not kept");
    return store;
}

// Returns a reference so that GetPrefValues can load into the field and CheckAchie can raise it in
// place. Engine leaves the switch by break, which gives the function a return on every path.
int& Controller_AchieManager::levelOf(AchieLadder ladder) {
    switch (ladder) {
        case AchieLadder::Distance:
            return achie_OpenDistance;
        case AchieLadder::Crash:
            return achie_OpenCrash;
        case AchieLadder::Delivery:
            return achie_OpenDelivary;
        case AchieLadder::Engine:
            break;
    }
    return achie_OpenCarValue;
}

void Controller_AchieManager::awake() {
    // The object outlives scene loads, so the checks go on in the game scene. The levels are read
    // here and not in start, because CheckLice needs them there.
    runtime().keepAlive(gameObject());
    GetPrefValues();
}

void Controller_AchieManager::start() { CheckLice(); }

void Controller_AchieManager::update() {
    // Compares against the play clock, so the checks run at most once per gap: one made at 10.0
    // with a gap of 2 sets the next to 12.0.
    if (S::currentTime < achieCheckTime) return;
    achieCheckTime = S::currentTime + achieCheckTime_Gap;
    CheckAchie_Distance();
    CheckAchie_Crash();
    CheckAchie_Delivery();
    CheckAchie_Engine();
}

void Controller_AchieManager::GetPrefValues() {
    SettingsStore* store = settings();
    if (!store) return;
    // "achie_OpenCrash" is written first on a first start, so it marks all five.
    if (!store->hasKey("achie_OpenCrash")) {
        achie_OpenCrash = achie_OpenDistance = achie_OpenDelivary = achie_OpenCarValue = 0;
        totalLicence = 1;
        // The batch keeps the five writes together, so the marker key does not reach the store
        // without the values it vouches for.
        SettingsStore::Batch batch(*store);
        store->setInt("achie_OpenCrash", achie_OpenCrash);
        store->setInt("achie_OpenDistance", achie_OpenDistance);
        store->setInt("achie_OpenDelivary", achie_OpenDelivary);
        store->setInt("achie_OpenCarValue", achie_OpenCarValue);
        store->setInt(kLicenceKey, totalLicence);
    } else {
        for (AchieLadder ladder : kAllLadders) levelOf(ladder) = store->getInt(achieRule(ladder).levelKey);
        totalLicence = store->getInt(kLicenceKey);
    }
    // Must follow the loading above, since the totals are raised from the levels just read.
    RaiseTotalsToProgress(*store);
    S::totalLicence = totalLicence;
}

int& Controller_AchieManager::totalOf(AchieLadder ladder) {
    switch (ladder) {
        case AchieLadder::Distance:
            return S::totalDistance;
        case AchieLadder::Crash:
            return S::totalCrash;
        case AchieLadder::Delivery:
            return S::totalDelivery;
        case AchieLadder::Engine:
            break;
    }
    return S::totalCarValue;
}

// Older saves lost their totals at every start while the levels stayed, so a
// total may lag behind what its level proves; and the engines owned are the
// top-speed levels the garage keeps as bought, plus the stock one.
void Controller_AchieManager::RaiseTotalsToProgress(SettingsStore& store) {
    for (AchieLadder ladder : kAllLadders) {
        int& total = totalOf(ladder);
        // max only lifts a total that lags behind; one already past its level's mark keeps its
        // value.
        total = std::max(total, achieTotalReached(achieRule(ladder), levelOf(ladder)));
    }
    StoredArrays arrays(store, log());
    const std::vector<std::int32_t> owned = arrays.GetIntArray(garageCategory(GarageCategory::Speed).ownedKey);
    // Level 0 is the stock engine, owned whatever the array says.
    int engines = 1;
    // An array of {1, 1, 0, 1} gives 3 engines: the stock one plus levels 1 and 3. A short or
    // empty array just ends the loop early.
    for (std::size_t level = 1; level < owned.size() && level < kGarageLevels; ++level)
        if (owned[level] == 1) ++engines;
    S::totalCarValue = std::max(S::totalCarValue, engines);
}

void Controller_AchieManager::CheckLice() {
    // The values are positional, so their order has to match AchieLevels: distance, crash,
    // delivery, engine.
    const AchieLevels levels{achie_OpenDistance, achie_OpenCrash, achie_OpenDelivary, achie_OpenCarValue};
    const int next = nextLicence(totalLicence, levels);
    // With no step due, currentCat is left as it is; only a new licence moves it.
    if (next == totalLicence) return;
    totalLicence = next;
    S::totalLicence = next;
    S::currentCat = next;
    if (SettingsStore* store = settings()) store->setInt(kLicenceKey, totalLicence);
}

void Controller_AchieManager::CheckAchie_Distance() { CheckAchie(AchieLadder::Distance, S::totalDistance); }
void Controller_AchieManager::CheckAchie_Crash() { CheckAchie(AchieLadder::Crash, S::totalCrash); }
void Controller_AchieManager::CheckAchie_Delivery() { CheckAchie(AchieLadder::Delivery, S::totalDelivery); }
void Controller_AchieManager::CheckAchie_Engine() { CheckAchie(AchieLadder::Engine, S::totalCarValue); }

void Controller_AchieManager::CheckAchie(AchieLadder ladder, int counter) {
    const AchieLadderRule& rule = achieRule(ladder);
    int& level = levelOf(ladder);
    // At most one step is taken per call, so a total that has passed several marks climbs one
    // level per check, and each step gets its own message.
    if (!achieStepDue(rule, level, counter)) return;
    ++level;
    if (SettingsStore* store = settings()) store->setInt(rule.levelKey, level);
    // level has already been raised, so the step from 0 to 1 reads messages[0]. A null entry means
    // the step is taken without an announcement.
    if (const char* mesg = rule.messages[static_cast<std::size_t>(level - 1)]) ShowMessage(mesg);
}

void Controller_AchieManager::ShowMessage(const char* mesg) {
    // Outside the game scene there is no banner; the step is stored already,
    // and the achievements page shows it.
    GameObject* o = runtime().find("Controller_Message");
    Controller_Message* banner = o ? o->getComponent<Controller_Message>() : nullptr;
    if (!banner) {
        log().print("Controller_AchieManager: no Controller_Message for \"", mesg, "\"");
        return;
    }
    banner->ShowLowerMessage(mesg);
}

void Controller_AchieManager::OpenAchie() {
    GetPrefValues();
    if (!gameObject_Achie) gameObject_Achie = runtime().findIncludingInactive(kAchiePagePath);
    GameObject* page = gameObject_Achie.get();
    if (!page) {
        log().line("Controller_AchieManager: no achievements page");
        return;
    }
    std::string badge;
    for (int a = 1; a <= kAchieSteps; ++a) {
        for (AchieLadder ladder : kAllLadders) {
            // Every step up to the level loses its lock: at level 2 the locks of steps 1 and 2 go,
            // while those of later steps are left alone. Nothing here puts a lock back.
            if (levelOf(ladder) < a) continue;
            badge = kAchieBadgePrefix + std::to_string(achieBadgeNumber(ladder, a)) + "/" + kAchieLockName;
            if (GameObject* lock = page->findChild(badge)) lock->setActive(false);
        }
    }
}

}  // namespace taxi
