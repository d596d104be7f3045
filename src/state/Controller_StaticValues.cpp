/*
 * Holds the game's shared state in static fields generated from one macro table, and moves the
 * lasting ones to and from the settings store. The stored values are loaded in awake, before start
 * reads isSound to play or silence the music; update then advances the play clock. Quitting or
 * losing the focus goes through saveAndFlush, which writes the progress values with SetPrefabs_All
 * and then flushes. Without a settings store, loads and writes are skipped and the fields live in
 * memory alone.
 */
#include "state/Controller_StaticValues.h"

#include <algorithm>
#include <type_traits>

#include "platform/audio/AudioSource.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

using S = Controller_StaticValues;

void Controller_StaticValues::ResetStatics() {
// The table expands to one assignment per field, so a field added there is reset here with no
// further edit. Instance fields such as AchieCheckTime are not in the table and keep their values.
#define TAXI_RESET_STATIC(type, name, initial) name = initial;
    TAXI_STATIC_VALUES(TAXI_RESET_STATIC)
#undef TAXI_RESET_STATIC
}

namespace {
// Bytes print as numbers, not characters.
template <typename T>
auto reportValue(T v) {
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return static_cast<int>(v);
    else
        return v;
}
}  // namespace

void Controller_StaticValues::WriteReport(JsonWriter& out) {
// The field's identifier becomes its report key, so renaming a field in the table renames the key
// too.
#define TAXI_REPORT_STATIC(type, name, initial) out.field(#name, reportValue(name));
    TAXI_STATIC_VALUES(TAXI_REPORT_STATIC)
#undef TAXI_REPORT_STATIC
}

// May return null, and logs a line each time it does; callers must check the result.
SettingsStore* Controller_StaticValues::settings() const {
    SettingsStore* store = runtime().service<SettingsStore>();
    if (!store) log().line("Controller_StaticValues: no stored settings; values are not kept");
    return store;
}

AudioSource* Controller_StaticValues::music() const { return gameObject().getComponent<AudioSource>(); }

void Controller_StaticValues::awake() {
    runtime().keepAlive(gameObject());
    GetPrefValues();
    currentLoadedScene = SCENE_ENGINE;
    currentGameState = NOT_IN_SCENE;
    AchieCheckTime = AchieCheckTime_Gap;
}

void Controller_StaticValues::GetPrefValues() {
    SettingsStore* store = settings();
    if (!store) return;
    // The key doubles as the mark of a first start: it is written with the other defaults, so the
    // next launch finds it and takes the loading path below.
    if (!store->hasKey("isSound")) {
        isSound = 1;
        currentCat = 1;
        currentCarState = 1;
        currentDirection = 1;
        currentMoney = 1000;
        currentScore = 0;
        totalCrash = totalDistance = totalDelivery = 0;
        totalCarValue = kStockEngines;
        isControl_Show = 1;
        totalTime = 0;
        highScore = 0;
        totalCarHealth = 100;
        // The batch lives until the return, so the defaults go in as one transaction.
        SettingsStore::Batch batch(*store);
        store->setInt("isSound", isSound);
        store->setInt("currentCat", currentCat);
        store->setInt("currentCarState", currentCarState);
        store->setInt("currentDirection", currentDirection);
        store->setInt("currentMoney", currentMoney);
        store->setInt("currentScore", currentScore);
        store->setInt("totalCrash", totalCrash);
        store->setInt("totalDistance", totalDistance);
        store->setInt("totalDelivery", totalDelivery);
        store->setInt("totalTime", totalTime);
        store->setInt("totalCarValue", totalCarValue);
        store->setInt("isControl_Show", isControl_Show);
        store->setInt("highScore", highScore);
        return;
    }
    isSound = store->getInt("isSound");
    currentCat = store->getInt("currentCat");
    currentCarState = store->getInt("currentCarState");
    currentDirection = store->getInt("currentDirection");
    currentMoney = store->getInt("currentMoney");
    currentScore = store->getInt("currentScore");
    isControl_Show = store->getInt("isControl_Show");
    highScore = store->getInt("highScore");
    // The lifetime totals carry on from the last save; SetPrefabs_All writes
    // them back, so a save never lowers them. A negative total is damage.
    totalCrash = std::max(0, store->getInt("totalCrash"));
    totalDistance = std::max(0, store->getInt("totalDistance"));
    totalDelivery = std::max(0, store->getInt("totalDelivery"));
    // The stock engine is the floor, so a stored 0 loads as 1.
    totalCarValue = std::max(kStockEngines, store->getInt("totalCarValue"));
    // The taxi's state of repair; a settings file from before it was kept holds a sound taxi.
    totalCarHealth = std::clamp(store->getInt("totalCarHealth", 100), 0, 100);
}

void Controller_StaticValues::SetPrefabs_All() {
    SettingsStore* store = settings();
    if (!store) return;
    // Must stay in scope across the six setters, which look the store up again themselves; leaving
    // it out would make them separate writes.
    SettingsStore::Batch batch(*store);
    SetPrefab_totalCrash();
    SetPrefab_totalDistance();
    SetPrefab_totalDelivery();
    SetPrefab_totalCarValue();
    SetPrefab_currentMoney();
    SetPrefab_highScore();
}

namespace {
// Stays silent when there is no store, unlike settings(). The component is passed only to reach
// its runtime.
void store(const Controller_StaticValues& c, const char* key, int value) {
    if (auto* s = c.runtime().service<SettingsStore>()) s->setInt(key, value);
}
}  // namespace

void Controller_StaticValues::SetPrefab_totalCrash() { store(*this, "totalCrash", totalCrash); }
void Controller_StaticValues::SetPrefab_totalDistance() { store(*this, "totalDistance", totalDistance); }
void Controller_StaticValues::SetPrefab_totalDelivery() { store(*this, "totalDelivery", totalDelivery); }
void Controller_StaticValues::SetPrefab_totalCarValue() { store(*this, "totalCarValue", totalCarValue); }
void Controller_StaticValues::SetPrefab_currentMoney() { store(*this, "currentMoney", currentMoney); }
void Controller_StaticValues::SetPrefab_highScore() { store(*this, "highScore", highScore); }
void Controller_StaticValues::SetPrefab_totalTime() { store(*this, "totalTime", totalTime); }

// SetPrefabs_All leaves isSound out, so a change to it is stored by this call and not by the save
// on quitting.
void Controller_StaticValues::SetPrefab_isSound() {
    store(*this, "isSound", isSound);
    log().print("isSound", isSound);
}

void Controller_StaticValues::start() {
    AudioSource* source = music();
    if (!source) return;
    // Any value other than 1, such as the class default 0, stops and mutes the source.
    if (isSound == 1) {
        source->play();
        source->setMute(false);
    } else {
        source->stop();
        source->setMute(true);
    }
}

void Controller_StaticValues::update() {
    // Time spent paused or outside a round does not count, as the clock moves only in GAME_PLAY.
    if (currentGameState == GAME_PLAY) currentTime += time().deltaTime();
    if (currentTime > AchieCheckTime) AchieCheckTime = currentTime + AchieCheckTime_Gap;
}

// Closing the window or leaving the app would lose the play since the last save.
// Leaving or losing the focus (a phone may kill the game in the background
// without another word): write the progress and wait until it is on disk.
void Controller_StaticValues::onApplicationQuit() { saveAndFlush(); }

void Controller_StaticValues::onApplicationFocus(bool focused) {
    if (!focused) saveAndFlush();
}

void Controller_StaticValues::saveAndFlush() {
    // The values must be set before the flush; in the other order the newest ones could miss the
    // disk.
    SetPrefabs_All();
    if (SettingsStore* store = settings()) (void)store->flush();
}

void Controller_NonDestructible::start() { runtime().keepAlive(gameObject()); }

}  // namespace taxi
