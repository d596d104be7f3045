// Controller_StaticValues: the global game state shared by every scene, kept
// in static fields that outlive scene loads; loads and writes the lasting
// values in the stored settings, runs the play clock and switches the music.
// Lives on the scene object "Controller_StaticValues" of the start-up
// scene, next to the music's audio source.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

// Every static state field once: type, name, value at class initialisation.
// The class declares them, ResetStatics restores them and WriteReport lists them.
// The table keeps its own lines.
// clang-format off
#define TAXI_STATIC_VALUES(X)                                                   \
    X(byte, Points_A, 0) X(byte, Points_B, 1) X(byte, Points_C, 2)              \
    X(byte, Points_D, 3) X(byte, Points_E, 4) X(byte, Points_F, 5)              \
    X(byte, Points_G, 6) X(byte, Points_H, 7) X(byte, Points_I, 8)              \
    X(byte, Points_J, 9) X(byte, Points_K, 10) X(byte, Points_L, 11)            \
    X(byte, currentGameState, 5)                                                \
    X(int, currentLoadedScene, 3)                                               \
    X(float, currentTime, 0)                                                    \
    X(float, currentRound_TimeLimit, 1)                                         \
    X(float, current_TimeLimit, 1)                                              \
    X(int, currentScore, 0)                                                     \
    X(int, highScore, 0)                                                        \
    X(int, currentMoney, 0)                                                     \
    X(int, currentCustomerFare, 5)                                              \
    X(int, currentCat, 1)                                                       \
    X(int, totalLicence, 1)                                                     \
    X(bool, showScorePrompt, false) X(bool, showTimerPrompt, false)             \
    X(bool, showMoneyPrompt, false)                                             \
    X(float, scorePromptValue, 0) X(float, timerPromptValue, 0)                 \
    X(float, moneyPromptValue, 0)                                               \
    X(int, currentWave, 0)                                                      \
    X(int, switchToWave, 1)                                                     \
    X(int, totalPickAvailable, 0)                                               \
    X(int, totalDropAvailable, 0)                                               \
    X(int, currentCustomerCount, 0)                                             \
    X(int, maxCustomerCount, 10)                                                \
    X(int, currentStartPoint_Group, 0) X(int, currentEndPoint_Group, 1)         \
    X(int, currentStartPoint, 0) X(int, currentEndPoint, 0)                     \
    X(byte, currentGap, 1)                                                      \
    X(int, currentDirection, 2)                                                 \
    X(bool, isAccPressed, false) X(bool, isBrakePressed, false)                 \
    X(bool, isHBPressed, false)                                                 \
    X(bool, isLeftPressed, false) X(bool, isRightPressed, false)                \
    X(bool, isPressed, false)                                                   \
    X(int, currentControl, 1)                                                   \
    X(int, isControl_Show, 1)                                                   \
    X(bool, showTut, true)                                                      \
    X(float, carSpeed, 0)                                                       \
    X(int, carGear, 0)                                                          \
    X(float, carSpeed_TopTemp, 150)                                             \
    X(float, carSpeed_Top, 150) X(float, carSTEER_Min, 10)                      \
    X(float, carSTEER_Max, 15)                                                  \
    X(int, carTexture, 1) X(int, tyreTexture, 1)                                \
    X(int, carRepair, 0)                                                        \
    X(int, isSound, 0)                                                          \
    X(int, totalCrash, 0) X(int, totalDistance, 0) X(int, totalDelivery, 0)     \
    X(int, totalCarValue, 1)                                                    \
    X(int, totalTime, 0)                                                        \
    X(byte, whatIsCarDoing, 3)                                                  \
    X(bool, isCarHasCust, false)                                                \
    X(int, currentCarState, 0)                                                  \
    X(int, totalCarHealth, 100)                                                 \
    X(byte, switchToGameState, 3)                                               \
    X(bool, callStart, false)                                                   \
    X(int, smallRangePickCount, 0) X(int, midRangePickCount, 0)                 \
    X(int, longRangePickCount, 0)
// clang-format on

namespace taxi {

class JsonWriter;
class SettingsStore;
class AudioSource;

class Controller_StaticValues : public Component {
public:
    using byte = std::uint8_t;

    // Fare class / licence numbers.
    static constexpr byte CAT_A = 1, CAT_B = 2, CAT_C = 3, CAT_D = 4, CAT_E = 5, CAT_F = 6, CAT_G = 7, CAT_H = 8,
                          CAT_I = 9;
    // Stepping direction of the point-group chooser.
    static constexpr byte DIR_LEFT = 1, DIR_RIGHT = 2;
    static constexpr byte TRUE = 1, FALSE = 2;
    // Values of whatIsCarDoing.
    static constexpr byte GOING_FOR_CUST = 1, GOING_TO_LEAVE_CUST = 2, NOTHING = 3;
    // Game state codes.
    static constexpr byte GAME_PLAY = 1, GAME_PAUSE = 2, GAME_IDLE = 3, GAME_OVER = 4, NOT_IN_SCENE = 5, NONE = 99;
    // Grades of currentCarState.
    static constexpr byte EXCELLENT = 1, VERY_GOOD = 2, GOOD = 3, NORMAL = 4, POOR = 5, VERY_POOR = 6;
    // Scene codes.
    static constexpr int SCENE_MAIN_MENU = 1, SCENE_GARAGE = 2, SCENE_GAME = 3, SCENE_ENGINE = 4;

    // State, with the values of class initialisation; Points_A .. Points_L
    // are the bounds of the point groups 0..11.
#define TAXI_DECLARE_STATIC(type, name, initial) static inline type name = initial;
    TAXI_STATIC_VALUES(TAXI_DECLARE_STATIC)
#undef TAXI_DECLARE_STATIC

    /// `totalCarValue` counts the engines owned: the stock one, then one per
    /// top-speed level bought. It never falls below this.
    static constexpr int kStockEngines = 1;

    /// Puts every static field back to its class-initialisation value (tests, new runs).
    static void ResetStatics();
    /// Writes every static field under its own name into the open report object.
    static void WriteReport(JsonWriter& out);

    // Instance fields, seconds.
    float LiceCheckTime = 0;
    float LiceCheckTime_Gap = 5;
    float AchieCheckTime = 0;
    float AchieCheckTime_Gap = 2;

    /// Loads the stored settings, or writes the first-start defaults when
    /// "isSound" is missing. The lifetime totals ("totalCrash",
    /// "totalDistance", "totalDelivery", "totalCarValue") are read back too.
    void GetPrefValues();
    /// Writes "totalCrash", "totalDistance", "totalDelivery", "totalCarValue",
    /// "currentMoney", "highScore", in this order, as one transaction.
    void SetPrefabs_All();
    void SetPrefab_totalCrash();
    void SetPrefab_totalDistance();
    void SetPrefab_totalDelivery();
    void SetPrefab_totalCarValue();
    void SetPrefab_currentMoney();
    void SetPrefab_highScore();
    void SetPrefab_isSound();
    void SetPrefab_totalTime();

    void awake() override;
    void start() override;
    void update() override;
    /// Progress is written, and waited for on disk, when the application
    /// ends or loses the focus.
    void onApplicationQuit() override;
    void onApplicationFocus(bool focused) override;

private:
    void saveAndFlush();
    SettingsStore* settings() const;
    AudioSource* music() const;
};

/// Marks its own scene object to survive scene loads, before its first frame.
class Controller_NonDestructible : public Component {
public:
    void start() override;
};

/// Carried by the start-up scene; no behaviour.
class Controller_Engine : public Component {};

/// Carried by a scene; no behaviour.
class Controller_Licence : public Component {};

}  // namespace taxi
