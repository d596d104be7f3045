// Controller_GUIController: the game screen on "UI Root": tutorial, control
// options, fare choice, pedals and steer buttons, speed bars, bonus button,
// statistics line, pause, resume, restart, return to the menu and game over.
// It moves the game state between GAME_IDLE, GAME_PLAY, GAME_PAUSE and
// NOT_IN_SCENE; the round controller ends the round with SetGameOver().
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hud/RoundResult.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "round/GameScreen.h"

namespace taxi {

class Label;
class Sprite;
class Rigidbody;

class Controller_GUIController : public GameScreen {
public:
    static constexpr int tutorialScreen_1 = 1, tutorialScreen_2 = 2, tutorialScreen_3 = 3, tutorialScreen_4 = 4,
                         tutorialScreen_5 = 5, tutorialScreen_6 = 6, tutorialScreen_7 = 7, tutorialScreen_8 = 8;

    // Panels, looked up before the first frame.
    ObjectRef menu_GamePlay, menu_GamePause, menu_GameOver, menu_ControlOption, menu_FareOption, showStat;

    // Set with the scene.
    Ref<Sprite> speed_leftBar, speed_rightBar;
    ObjectRef touchControl, handBrake, handBrake_Mid, bonusButton, accelerator, brake;
    ObjectRef tutorialParent;
    std::array<ObjectRef, 8> tutorial{};  ///< tutorial_1 .. tutorial_8
    ObjectRef tutorial_Back, tutorial_Next;
    /// PLAY on the last page; SKIP on the first, once the player has finished the tutorial.
    ObjectRef tutorial_Done, tutorial_Skip;
    /// Stored once the player has played on from the tutorial's last page.
    static constexpr const char* kTutorialDoneKey = "tutorialDone";
    /// The game-over panel's result: the round's score, deliveries, money earned and the best score.
    Ref<Label> result_Score, result_Deliveries, result_Money, result_Best;

    Vec3 storedVelocity{0}, storedAngVelocity{0};
    int currentSelectedFare = 1;
    float showStatTime = 10;
    float showStatTimeGap = 10;
    int optionStat = 1;
    int currentTutorialScreen = 1;
    float bonusTime = 180;
    float bonusTimeGap = 180;

    // Pedals and steer buttons (press and release), in any state.
    void onPress_Acc();
    void onRelease_Acc();
    void onPress_Brake();
    void onRelease_Brake();
    void onPress_HB();
    void onRelease_HB();
    void onPress_right();
    void onRelease_right();
    void onPress_Left();
    void onRelease_Left();

    void Clicked_Tilt();
    void Clicked_JoyStick();
    void Clicked_DontShow();
    void Clicked_OkControl();
    /// Fare classes 1..9.
    void Clicked_Fare(int fare);
    void Clicked_Fare_1() { Clicked_Fare(1); }
    void Clicked_Fare_2() { Clicked_Fare(2); }
    void Clicked_Fare_3() { Clicked_Fare(3); }
    void Clicked_Fare_4() { Clicked_Fare(4); }
    void Clicked_Fare_5() { Clicked_Fare(5); }
    void Clicked_Fare_6() { Clicked_Fare(6); }
    void Clicked_Fare_7() { Clicked_Fare(7); }
    void Clicked_Fare_8() { Clicked_Fare(8); }
    void Clicked_Fare_9() { Clicked_Fare(9); }
    void Clicked_OkFare();
    void Clicked_Tutorial_Next();
    void Clicked_Tutorial_Back();
    void Clicked_Tutorial_Done();
    /// Straight to the control options or play, from the first page.
    void Clicked_Tutorial_Skip();
    void Clicked_Pause();
    void Clicked_Resume();
    void Clicked_Restart();
    void Clicked_MainMenu();
    void Clicked_BonusButton();

    void SetGameOver() override;
    void SwitchTutorialScreen();
    void ChangeControls();
    void ChangeDontShow();
    void ChangeFareSelection();

    void start() override;
    void update() override;

    /// What the round has earned so far.
    [[nodiscard]] const RoundResult& result() const { return result_; }

private:
    void placeHandBrake();
    [[nodiscard]] bool tutorialDoneBefore() const;
    void pause();
    void holdCar(bool hold);
    [[nodiscard]] bool tiltWorks() const;
    void openControlsOrPlay();
    void savePrefs();
    [[nodiscard]] Rigidbody* carBody() const;
    void showStatLine(const char* header, int value);
    void trackResult();
    void showResult();

    float shownFill_ = -1;
    RoundResult result_;
    std::uint64_t resumedFrame_ = ~0ull;
    std::array<std::optional<float>, 2> buttonsChoiceX_{};  // its place beside tilt: pause panel, options
};

}  // namespace taxi
