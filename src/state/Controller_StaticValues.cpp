#include "state/Controller_StaticValues.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

using S = Controller_StaticValues;

void Controller_StaticValues::ResetStatics() {
    Points_A = 0; Points_B = 1; Points_C = 2; Points_D = 3; Points_E = 4; Points_F = 5;
    Points_G = 6; Points_H = 7; Points_I = 8; Points_J = 9; Points_K = 10; Points_L = 11;
    currentGameState = 5;
    currentLoadedScene = 3;
    currentTime = 0;
    currentRound_TimeLimit = 1;
    current_TimeLimit = 1;
    currentScore = 0;
    highScore = 0;
    currentMoney = 0;
    currentCustomerFare = 5;
    currentCat = 1;
    totalLicence = 1;
    showScorePrompt = showTimerPrompt = showMoneyPrompt = false;
    scorePromptValue = timerPromptValue = moneyPromptValue = 0;
    currentWave = 0;
    switchToWave = 1;
    totalPickAvailable = 0;
    totalDropAvailable = 0;
    currentCustomerCount = 0;
    maxCustomerCount = 10;
    currentStartPoint_Group = 0;
    currentEndPoint_Group = 1;
    currentStartPoint = 0;
    currentEndPoint = 0;
    currentGap = 1;
    currentDirection = 2;
    isAccPressed = isBrakePressed = isHBPressed = false;
    isLeftPressed = isRightPressed = isPressed = false;
    currentControl = 1;
    isControl_Show = 1;
    showTut = true;
    carSpeed = 0;
    carGear = 0;
    carSpeed_TopTemp = 150;
    carSpeed_Top = 150;
    carSTEER_Min = 10;
    carSTEER_Max = 15;
    carTexture = 1;
    tyreTexture = 1;
    isSound = 0;
    totalCrash = totalDistance = totalDelivery = 0;
    totalCarValue = 1;
    totalTime = 0;
    whatIsCarDoing = 3;
    isCarHasCust = false;
    currentCarState = 0;
    totalCarHealth = 100;
    switchToGameState = 3;
    callStart = false;
    smallRangePickCount = midRangePickCount = longRangePickCount = 0;
}

void Controller_StaticValues::WriteReport(JsonWriter& out) {
    auto b = [&](const char* name, byte v) { out.field(name, static_cast<int>(v)); };
    b("Points_A", Points_A); b("Points_B", Points_B); b("Points_C", Points_C); b("Points_D", Points_D);
    b("Points_E", Points_E); b("Points_F", Points_F); b("Points_G", Points_G); b("Points_H", Points_H);
    b("Points_I", Points_I); b("Points_J", Points_J); b("Points_K", Points_K); b("Points_L", Points_L);
    b("currentGameState", currentGameState);
    out.field("currentLoadedScene", currentLoadedScene)
        .field("currentTime", currentTime)
        .field("currentRound_TimeLimit", currentRound_TimeLimit)
        .field("current_TimeLimit", current_TimeLimit)
        .field("currentScore", currentScore)
        .field("highScore", highScore)
        .field("currentMoney", currentMoney)
        .field("currentCustomerFare", currentCustomerFare)
        .field("currentCat", currentCat)
        .field("totalLicence", totalLicence)
        .field("showScorePrompt", showScorePrompt)
        .field("showTimerPrompt", showTimerPrompt)
        .field("showMoneyPrompt", showMoneyPrompt)
        .field("scorePromptValue", scorePromptValue)
        .field("timerPromptValue", timerPromptValue)
        .field("moneyPromptValue", moneyPromptValue)
        .field("currentWave", currentWave)
        .field("switchToWave", switchToWave)
        .field("totalPickAvailable", totalPickAvailable)
        .field("totalDropAvailable", totalDropAvailable)
        .field("currentCustomerCount", currentCustomerCount)
        .field("maxCustomerCount", maxCustomerCount)
        .field("currentStartPoint_Group", currentStartPoint_Group)
        .field("currentEndPoint_Group", currentEndPoint_Group)
        .field("currentStartPoint", currentStartPoint)
        .field("currentEndPoint", currentEndPoint);
    b("currentGap", currentGap);
    out.field("currentDirection", currentDirection)
        .field("isAccPressed", isAccPressed)
        .field("isBrakePressed", isBrakePressed)
        .field("isHBPressed", isHBPressed)
        .field("isLeftPressed", isLeftPressed)
        .field("isRightPressed", isRightPressed)
        .field("isPressed", isPressed)
        .field("currentControl", currentControl)
        .field("isControl_Show", isControl_Show)
        .field("showTut", showTut)
        .field("carSpeed", carSpeed)
        .field("carGear", carGear)
        .field("carSpeed_TopTemp", carSpeed_TopTemp)
        .field("carSpeed_Top", carSpeed_Top)
        .field("carSTEER_Min", carSTEER_Min)
        .field("carSTEER_Max", carSTEER_Max)
        .field("carTexture", carTexture)
        .field("tyreTexture", tyreTexture)
        .field("isSound", isSound)
        .field("totalCrash", totalCrash)
        .field("totalDistance", totalDistance)
        .field("totalDelivery", totalDelivery)
        .field("totalCarValue", totalCarValue)
        .field("totalTime", totalTime);
    b("whatIsCarDoing", whatIsCarDoing);
    out.field("isCarHasCust", isCarHasCust)
        .field("currentCarState", currentCarState)
        .field("totalCarHealth", totalCarHealth);
    b("switchToGameState", switchToGameState);
    out.field("callStart", callStart)
        .field("smallRangePickCount", smallRangePickCount)
        .field("midRangePickCount", midRangePickCount)
        .field("longRangePickCount", longRangePickCount);
}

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
    if (!store->hasKey("isSound")) {
        isSound = 1;
        currentCat = 1;
        currentCarState = 1;
        currentDirection = 1;
        currentMoney = 1000;
        currentScore = 0;
        totalCrash = totalDistance = totalDelivery = totalCarValue = 0;
        isControl_Show = 1;
        totalTime = 0;
        highScore = 0;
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
}

void Controller_StaticValues::SetPrefabs_All() {
    SettingsStore* store = settings();
    if (!store) return;
    SettingsStore::Batch batch(*store);
    SetPrefab_totalCrash();
    SetPrefab_totalDistance();
    SetPrefab_totalDelivery();
    SetPrefab_totalCarValue();
    SetPrefab_currentMoney();
    SetPrefab_highScore();
}

namespace {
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

void Controller_StaticValues::SetPrefab_isSound() {
    store(*this, "isSound", isSound);
    log().print("isSound", isSound);
}

void Controller_StaticValues::start() {
    AudioSource* source = music();
    if (!source) return;
    if (isSound == 1) {
        source->play();
        source->setMute(false);
    } else {
        source->stop();
        source->setMute(true);
    }
}

void Controller_StaticValues::update() {
    if (currentGameState == GAME_PLAY) currentTime += time().deltaTime();
    if (currentTime > AchieCheckTime) AchieCheckTime = currentTime + AchieCheckTime_Gap;
}

void Controller_NonDestructible::start() { runtime().keepAlive(gameObject()); }

}  // namespace taxi
