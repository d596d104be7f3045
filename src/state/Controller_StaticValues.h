// Controller_StaticValues: the global game state shared by every scene, kept
// in static fields that outlive scene loads; loads and writes the lasting
// values in the stored settings, runs the play clock and switches the music.
// Lives on the scene object "Controller_StaticValues" of the start-up
// scene, next to the music's audio source.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace taxi {

class JsonWriter;
class SettingsStore;
class AudioSource;

class Controller_StaticValues : public Component {
public:
    using byte = std::uint8_t;

    // Fare class / licence numbers.
    static constexpr byte CAT_A = 1, CAT_B = 2, CAT_C = 3, CAT_D = 4, CAT_E = 5, CAT_F = 6, CAT_G = 7,
                          CAT_H = 8, CAT_I = 9;
    // Stepping direction of the point-group chooser.
    static constexpr byte DIR_LEFT = 1, DIR_RIGHT = 2;
    static constexpr byte TRUE = 1, FALSE = 2;
    // Values of whatIsCarDoing.
    static constexpr byte GOING_FOR_CUST = 1, GOING_TO_LEAVE_CUST = 2, NOTHING = 3;
    // Game state codes.
    static constexpr byte GAME_PLAY = 1, GAME_PAUSE = 2, GAME_IDLE = 3, GAME_OVER = 4, NOT_IN_SCENE = 5,
                          NONE = 99;
    // Grades of currentCarState.
    static constexpr byte EXCELLENT = 1, VERY_GOOD = 2, GOOD = 3, NORMAL = 4, POOR = 5, VERY_POOR = 6;
    // Scene codes.
    static constexpr int SCENE_MAIN_MENU = 1, SCENE_GARAGE = 2, SCENE_GAME = 3, SCENE_ENGINE = 4;

    // Point groups 0..11.
    static inline byte Points_A = 0, Points_B = 1, Points_C = 2, Points_D = 3, Points_E = 4, Points_F = 5,
                       Points_G = 6, Points_H = 7, Points_I = 8, Points_J = 9, Points_K = 10, Points_L = 11;

    // State, with the values of class initialisation.
    static inline byte currentGameState = 5;
    static inline int currentLoadedScene = 3;
    static inline float currentTime = 0;
    static inline float currentRound_TimeLimit = 1;
    static inline float current_TimeLimit = 1;
    static inline int currentScore = 0;
    static inline int highScore = 0;
    static inline int currentMoney = 0;
    static inline int currentCustomerFare = 5;
    static inline int currentCat = 1;
    static inline int totalLicence = 1;
    static inline bool showScorePrompt = false, showTimerPrompt = false, showMoneyPrompt = false;
    static inline float scorePromptValue = 0, timerPromptValue = 0, moneyPromptValue = 0;
    static inline int currentWave = 0;
    static inline int switchToWave = 1;
    static inline int totalPickAvailable = 0;
    static inline int totalDropAvailable = 0;
    static inline int currentCustomerCount = 0;
    static inline int maxCustomerCount = 10;
    static inline int currentStartPoint_Group = 0, currentEndPoint_Group = 1;
    static inline int currentStartPoint = 0, currentEndPoint = 0;
    static inline byte currentGap = 1;
    static inline int currentDirection = 2;
    static inline bool isAccPressed = false, isBrakePressed = false, isHBPressed = false;
    static inline bool isLeftPressed = false, isRightPressed = false, isPressed = false;
    static inline int currentControl = 1;
    static inline int isControl_Show = 1;
    static inline bool showTut = true;
    static inline float carSpeed = 0;
    static inline int carGear = 0;
    static inline float carSpeed_TopTemp = 150;
    static inline float carSpeed_Top = 150, carSTEER_Min = 10, carSTEER_Max = 15;
    static inline int carTexture = 1, tyreTexture = 1;
    static inline int isSound = 0;
    static inline int totalCrash = 0, totalDistance = 0, totalDelivery = 0, totalCarValue = 1;
    static inline int totalTime = 0;
    static inline byte whatIsCarDoing = 3;
    static inline bool isCarHasCust = false;
    static inline int currentCarState = 0;
    static inline int totalCarHealth = 100;
    static inline byte switchToGameState = 3;
    static inline bool callStart = false;
    static inline int smallRangePickCount = 0, midRangePickCount = 0, longRangePickCount = 0;

    /// Puts every static field back to its class-initialisation value (tests, new runs).
    static void ResetStatics();
    /// Writes every static field under its own name into the open report object.
    static void WriteReport(JsonWriter& out);

    // Instance fields, seconds.
    float LiceCheckTime = 0;
    float LiceCheckTime_Gap = 5;
    float AchieCheckTime = 0;
    float AchieCheckTime_Gap = 2;

    /// Loads the stored settings, or writes the first-start defaults when "isSound" is missing.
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

private:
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
