// The game screen: its start, handlers in and out of their states, pause and
// resume, restart and the menu return, the bonus offer and the statistics
// line, and the pedal and steer buttons under a pointer.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "round/Controller_Main.h"
#include "round/TaxiCompanion.h"
#include "support/GameScreenFixture.h"
#include "vehicle/VehicleController.h"

namespace taxi::test {
namespace {

using Gc = Controller_GUIController;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
struct GameScreen : GameScreenFixture {};

TEST_F(GameScreen, StartsWithTutorialThenControlOptionsThenPlay) {
    build(true, true);
    frames(1);
    EXPECT_EQ(S::currentGameState, S::GAME_IDLE);
    EXPECT_FALSE(S::showTut);
    EXPECT_TRUE(active("UI Root/Tutorial/tutorial_1"));
    EXPECT_TRUE(active("UI Root/Tutorial/Next"));
    EXPECT_FALSE(active("UI Root/Tutorial/Back"));
    EXPECT_FALSE(active("UI Root/GamePlay"));

    // Back on page 1 and Next on page 8 stay put.
    screen->Clicked_Tutorial_Back();
    EXPECT_EQ(screen->currentTutorialScreen, 1);
    for (int i = 0; i < 9; ++i) screen->Clicked_Tutorial_Next();
    EXPECT_EQ(screen->currentTutorialScreen, 8);
    EXPECT_TRUE(active("UI Root/Tutorial/tutorial_8"));
    EXPECT_FALSE(active("UI Root/Tutorial/tutorial_7"));
    EXPECT_FALSE(active("UI Root/Tutorial/Next"));
    EXPECT_TRUE(active("UI Root/Tutorial/Back"));

    screen->Clicked_Tutorial_Done();
    EXPECT_FALSE(active("UI Root/Tutorial"));
    EXPECT_TRUE(active("UI Root/menu_ControlOption/Control_Option"));
    EXPECT_EQ(S::currentGameState, S::GAME_IDLE);

    // Steer buttons chosen: their "isSelected" veil goes, the tilt one stays.
    screen->Clicked_JoyStick();
    EXPECT_EQ(S::currentControl, 2);
    EXPECT_EQ(object("UI Root/menu_ControlOption/Control_Option/control_2/isSelected").transform().localScale(),
              Vec3(0));
    EXPECT_EQ(object("UI Root/menu_ControlOption/Control_Option/control_1/isSelected").transform().localScale(),
              Vec3(1));
    screen->Clicked_OkControl();
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    EXPECT_TRUE(active("UI Root/GamePlay"));
    EXPECT_FALSE(active("UI Root/menu_ControlOption/Control_Option"));
    EXPECT_TRUE(active("UI Root/GamePlay/LeftControls/TouchControl"));
    EXPECT_TRUE(active("UI Root/GamePlay/MidControls/HandBrake_Mid"));
    EXPECT_FALSE(active("UI Root/GamePlay/LeftControls/HandBrake"));
}

TEST_F(GameScreen, TheTutorialOffersASkipOnceItHasBeenFinished) {
    build(true, true);
    frames(1);
    // A first reading: no way past the pages but through them, PLAY on the last.
    EXPECT_FALSE(active("UI Root/Tutorial/Skip"));
    EXPECT_FALSE(active("UI Root/Tutorial/Done"));
    screen->Clicked_Tutorial_Skip();
    EXPECT_TRUE(active("UI Root/Tutorial"));
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(active("UI Root/Tutorial/Done"));
        screen->Clicked_Tutorial_Next();
    }
    EXPECT_TRUE(active("UI Root/Tutorial/Done"));
    EXPECT_EQ(prefs->getInt("tutorialDone"), 0);
    screen->Clicked_Tutorial_Done();
    EXPECT_EQ(prefs->getInt("tutorialDone"), 1);

    // The next PLAY: the tutorial again, with SKIP on its first page; Enter takes it.
    S::showTut = true;
    rt.destroyImmediate(*rt.find("UI Root"));
    screen = buildGameScreenUi(rt).getComponent<Controller_GUIController>();
    frames(1);
    EXPECT_TRUE(active("UI Root/Tutorial/tutorial_1"));
    EXPECT_TRUE(active("UI Root/Tutorial/Skip"));
    screen->Clicked_Tutorial_Next();
    EXPECT_FALSE(active("UI Root/Tutorial/Skip"));
    screen->Clicked_Tutorial_Skip();  // only from the first page
    EXPECT_EQ(screen->currentTutorialScreen, 2);
    screen->Clicked_Tutorial_Back();
    EXPECT_TRUE(active("UI Root/Tutorial/Skip"));
    input->injectKey(Key::Enter, true);
    frames(1);
    input->injectKey(Key::Enter, false);
    frames(1);
    EXPECT_FALSE(active("UI Root/Tutorial"));
    EXPECT_TRUE(active("UI Root/menu_ControlOption/Control_Option"));
}

// Without a motion sensor tilt cannot steer: the buttons are the default and
// tilt is not offered, on the control options nor in the pause menu.
struct Steering : GameScreenFixture {
    // Runs one script for both cases. The sensor flag selects the expected value at each step:
    // control 1 with a sensor, control 2 without.
    void startWith(bool sensor) {
        build(false, true);
        // The sample goes in before the first frame, because the default control is already
        // checked right after that frame.
        if (sensor) input->injectSensor(Vec3(0, 0, -1));
        frames(1);
        EXPECT_EQ(S::currentControl, sensor ? 1 : 2);
        // Reads the group's own flag, which does not depend on whether its parents are active.
        EXPECT_EQ(object("UI Root/GamePlay/LeftControls/TouchControl").activeSelf(), !sensor);
        EXPECT_EQ(active("UI Root/menu_ControlOption/Control_Option/control_1"), sensor);
        // Alone, the buttons' choice sits in the middle.
        const float x = object("UI Root/menu_ControlOption/Control_Option/control_2").transform().localPosition().x;
        EXPECT_EQ(x == 0, !sensor);
        screen->Clicked_JoyStick();
        // Tilt is clicked last, so with a sensor it wins and the control is 1. Without one the
        // click must be ignored, leaving the 2 set by the line before.
        screen->Clicked_Tilt();
        EXPECT_EQ(S::currentControl, sensor ? 1 : 2);
        screen->Clicked_OkControl();
        screen->Clicked_Pause();
        EXPECT_EQ(active("UI Root/GamePause/Background_Pause/control_1"), sensor);
        EXPECT_TRUE(active("UI Root/GamePause/Background_Pause/control_2"));
    }
};

TEST_F(Steering, ButtonsWithoutATiltSensor) { startWith(false); }
TEST_F(Steering, TiltWithASensor) { startWith(true); }

TEST_F(GameScreen, HandlersOutsideTheirStatesDoNothing) {
    build();
    frames(1);
    ASSERT_EQ(S::currentGameState, S::GAME_PLAY);
    // Idle-only and pause-only handlers in play.
    const int control = S::currentControl;
    // Each of these would leave a trace if it ran: a changed control, a changed isControl_Show,
    // fare class 9, another state or a pending LoadGame. The checks below look for each trace.
    screen->Clicked_JoyStick();
    screen->Clicked_DontShow();
    screen->Clicked_Fare_9();
    screen->Clicked_Resume();
    screen->Clicked_Restart();
    screen->Clicked_MainMenu();
    EXPECT_EQ(S::currentControl, control);
    EXPECT_EQ(S::isControl_Show, 0);
    EXPECT_EQ(S::currentCat, 1);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    // An accepted restart schedules LoadGame, so a pending call would show that Clicked_Restart
    // had run during play.
    EXPECT_FALSE(screen->isInvoking("LoadGame"));
    // Play-only handlers while paused.
    screen->Clicked_Pause();
    ASSERT_EQ(S::currentGameState, S::GAME_PAUSE);
    // Taken after the pause, so any bonus paid by the click below would show as a difference.
    const int money = S::currentMoney;
    screen->Clicked_BonusButton();
    screen->Clicked_Pause();
    EXPECT_EQ(S::currentMoney, money);
    // The back key pauses only in play.
    screen->Clicked_Resume();
    S::currentGameState = S::GAME_IDLE;
    input->injectKey(Key::Escape, true);
    frames(1);
    // The key has to be let go before the second press, or that press would be no new one and the
    // pause could not be told from a key held down.
    input->injectKey(Key::Escape, false);
    EXPECT_EQ(S::currentGameState, S::GAME_IDLE);
    S::currentGameState = S::GAME_PLAY;
    input->injectKey(Key::Escape, true);
    frames(1);
    EXPECT_EQ(S::currentGameState, S::GAME_PAUSE);
}

// Pausing moves the body's velocities into the screen and stops the taxi; resuming puts them back.
// The test uses both a linear and an angular velocity, so losing either one shows.
TEST_F(GameScreen, PauseAndResumeKeepTheTaxisMotion) {
    build();
    frames(30);  // settle on the wheels
    const Vec3 v(3, 0, 12), w(0, 0.4f, 0);
    body().setVelocity(v);
    body().setAngularVelocity(w);
    // All three pedals are held as the pause begins. The pause must release them, since the check
    // below fails if even one flag survives.
    S::isAccPressed = S::isBrakePressed = S::isHBPressed = true;
    screen->Clicked_Pause();
    EXPECT_FALSE(S::isAccPressed || S::isBrakePressed || S::isHBPressed);
    EXPECT_EQ(glm::length(body().velocity()), 0.0f);
    EXPECT_TRUE(active("UI Root/GamePause"));
    EXPECT_FALSE(active("UI Root/GamePlay"));
    EXPECT_NEAR(glm::distance(screen->storedVelocity, v), 0, 1e-4f);
    screen->Clicked_Resume();
    EXPECT_NEAR(glm::distance(body().velocity(), v), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(body().angularVelocity(), w), 0, 1e-4f);
    // The stored copy is emptied once it has been handed back, so it holds a motion only during a
    // pause.
    EXPECT_EQ(screen->storedVelocity, Vec3(0));
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
}

// A held pedal drives the taxi on outside play unless the screen holds it:
// paused or over, it stands still for 5 s, and resume gives its motion back.
struct HeldPedal : GameScreenFixture {
    // Brings the taxi up to speed, stops it by pause or by game over, and checks that a pedal
    // pressed afterwards does not move it. Only the paused case goes on to resume.
    void holdThePedalThen(bool over) {
        build();
        frames(30);
        S::isAccPressed = true;
        // 3 s of driving. The speed is then asserted, because a taxi that never got moving would
        // pass the standstill check for the wrong reason.
        frames(180);
        ASSERT_GT(glm::length(body().velocity()), 5.0f);
        const Vec3 v = body().velocity();
        if (over) {
            S::currentGameState = S::GAME_OVER;
            screen->SetGameOver();
        } else {
            screen->Clicked_Pause();
        }
        // Pausing clears the pedal flags, so the flag is set again to stand for a press that goes
        // on.
        S::isAccPressed = true;  // a finger still on the pedal
        const Vec3 at = car->transform().position();
        frames(300);
        EXPECT_LT(glm::distance(car->transform().position(), at), 0.1f);
        // There is nothing to resume after a game over, so that case ends with the standstill.
        if (over) return;
        screen->Clicked_Resume();
        EXPECT_NEAR(glm::distance(body().velocity(), v), 0, 1e-3f);
        frames(2);
        // At more than 5 m/s two frames cover at least about 0.17 m, so 0.1 m is enough to tell a
        // moving taxi from one still held.
        EXPECT_GT(glm::distance(car->transform().position(), at), 0.1f);
    }
};

TEST_F(HeldPedal, PausedTheTaxiStandsStillAndResumesItsMotion) { holdThePedalThen(false); }
TEST_F(HeldPedal, AfterGameOverTheTaxiStandsStill) { holdThePedalThen(true); }

// Paused at speed in a high gear, the taxi keeps its gear and engine note
// through the pause and drives on in it: before, the gearbox shifted down to
// 1st while the paused taxi read 0 mph and it resumed at 41 mph in 1st.
TEST_F(GameScreen, TheGearAndTheEngineNoteHoldThroughAPause) {
    build();
    frames(30);
    auto* taxi = car->getComponent<PlayerCarController>();
    ASSERT_NE(taxi, nullptr);
    S::isAccPressed = true;
    for (int i = 0; i < 20 * 60 && taxi->gaugeSpeed < 41; ++i) frames(1);
    ASSERT_GE(taxi->gaugeSpeed, 41.0f);
    frames(60);  // any shift under way engages
    const int gear = taxi->currentGear;
    ASSERT_GE(gear, 2);
    const float speed = taxi->gaugeSpeed;
    GameObject* engineObject = car->findChild("Sound of engine");
    ASSERT_NE(engineObject, nullptr);
    const AudioSource& engine = *engineObject->getComponent<AudioSource>();
    const float pitch = engine.pitch();

    screen->Clicked_Pause();
    S::isAccPressed = true;  // a finger still on the pedal
    for (int i = 0; i < 10 * 60; ++i) {
        frames(1);
        ASSERT_EQ(taxi->currentGear, gear) << "after " << i + 1 << " paused frames";
    }
    EXPECT_EQ(S::carGear, gear);
    EXPECT_FLOAT_EQ(engine.pitch(), pitch);

    screen->Clicked_Resume();
    S::isAccPressed = true;
    frames(30);
    EXPECT_GE(taxi->currentGear, gear);
    EXPECT_GT(taxi->gaugeSpeed, speed - 3) << "it drives on at its speed";
}

// A paused world stands still: a crate dropped over the taxi hangs in the
// air. Once the round is over the world moves again, and a contact then
// counts no crash.
TEST_F(GameScreen, PausedNothingFallsAndAfterTheRoundContactsCountNoCrash) {
    build();
    car->addComponent<TaxiCompanion>();
    frames(30);
    screen->Clicked_Pause();
    GameObject& crate = rt.createObject("Crate");
    const Vec3 above = car->transform().position() + Vec3(0, 4, 0);
    crate.transform().setPosition(above);
    crate.addComponent<BoxCollider>().setSize(Vec3(1));
    crate.addComponent<Rigidbody>().setMass(50);
    frames(120);
    EXPECT_EQ(crate.transform().position(), above) << "paused, it hangs where it was put";
    screen->Clicked_Resume();
    S::currentGameState = S::GAME_OVER;
    screen->SetGameOver();
    frames(120);
    EXPECT_LT(crate.transform().position().y, car->transform().position().y + 3.0f);  // it came down on the roof
    EXPECT_EQ(S::totalCrash, 0);
    EXPECT_EQ(S::currentScore, 0);
}

// The score runs across rounds and the delivery count is set back by the
// achievements: the panel shows what this round earned.
TEST_F(GameScreen, GameOverShowsTheRoundsResult) {
    build();
    S::currentScore = 700;  // from earlier rounds
    S::currentMoney = 1000;
    S::totalDelivery = 5;
    frames(1);
    S::currentScore += 140;
    S::currentMoney += 60;
    S::totalDelivery += 2;
    frames(1);
    S::totalDelivery = 0;  // an achievement step
    frames(1);
    S::totalDelivery = 1;
    S::currentScore += 50;
    S::highScore = 1200;
    S::currentGameState = S::GAME_OVER;
    screen->SetGameOver();
    const auto value = [&](const char* row) {
        return object((std::string("UI Root/GameOver/Background_GameOver/Result/") + row + "/Value").c_str())
            .getComponent<Label>()
            ->text();
    };
    EXPECT_TRUE(active("UI Root/GameOver/Background_GameOver/Result"));
    EXPECT_EQ(value("Score"), "190");
    EXPECT_EQ(value("Deliveries"), "3");
    EXPECT_EQ(value("Money"), "60");
    EXPECT_EQ(value("Best"), "1200");
}

// Every dialog of the screen answered without a pointer: Enter for the main
// button, Escape for back or resume, and the same with a gamepad.
TEST_F(GameScreen, DialogsAnswerTheKeyboardAndTheGamepad) {
    build(true, true);
    // Gives the main menu a tiny scene whose one object shows at the end that it was loaded.
    rt.registerScene("Scene_MainMenu", [](Runtime& r) { r.createObject("Menu"); });
    frames(1);
    // Press and release each get a frame of their own, so two calls in a row count as two presses
    // and not as one long one.
    const auto key = [&](Key k) {
        input->injectKey(k, true);
        frames(1);
        input->injectKey(k, false);
        frames(1);
    };
    const auto pad = [&](PadButton b) {
        input->injectPadButton(b, true);
        frames(1);
        input->injectPadButton(b, false);
        frames(1);
    };
    key(Key::Enter);
    key(Key::Enter);
    // Two presses of Enter go from page 1 to page 3. After Escape steps back to 2, six presses of
    // A reach page 8.
    EXPECT_EQ(screen->currentTutorialScreen, 3);
    key(Key::Escape);
    EXPECT_EQ(screen->currentTutorialScreen, 2);
    for (int i = 0; i < 6; ++i) pad(PadButton::A);
    EXPECT_EQ(screen->currentTutorialScreen, 8);
    key(Key::Enter);  // no next page: play
    EXPECT_TRUE(active("UI Root/menu_ControlOption/Control_Option"));
    key(Key::Escape);  // the control options have no back
    EXPECT_TRUE(active("UI Root/menu_ControlOption/Control_Option"));
    // Down moves the focus from OK round to the steering choice (tilt is hidden).
    key(Key::Down);
    auto* nav = object("UI Root/menu_ControlOption/Control_Option").getComponent<MenuNavigator>();
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_EQ(nav->focused()->gameObject().name(), "control_2");
    // The focused button is marked by its size, so the scale is checked along with the name.
    EXPECT_EQ(nav->focused()->transform().localScale(), Vec3(MenuNavigator::kFocusScale));
    key(Key::Up);
    EXPECT_EQ(nav->focused()->gameObject().name(), "Ok");
    key(Key::Enter);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);

    key(Key::Escape);
    EXPECT_EQ(S::currentGameState, S::GAME_PAUSE);
    // Resume and pause share this key. Were one press read by both, the game would resume and be
    // paused again at once.
    key(Key::Escape);  // resumes, and the same key does not pause again
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    pad(PadButton::Start);
    EXPECT_EQ(S::currentGameState, S::GAME_PAUSE);
    pad(PadButton::Start);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    pad(PadButton::Start);
    // From RESUME: stick down to RESTART, d-pad down to MAIN MENU and up again.
    input->injectPadAxis(PadAxis::LeftY, 0.9f);
    // A stick held over moves the focus once and not once per frame. Two steps would land on MAIN
    // MENU and the sequence below would end elsewhere.
    frames(2);  // held: one step
    input->injectPadAxis(PadAxis::LeftY, 0);
    frames(1);
    pad(PadButton::DpadDown);
    pad(PadButton::DpadUp);
    pad(PadButton::A);
    // The focus goes RESUME, RESTART, MAIN MENU and back to RESTART. Only the restart leaves a
    // delayed LoadGame behind.
    EXPECT_TRUE(screen->isInvoking("LoadGame"));

    // Set by hand while the restart is still waiting. Its delay is a second and only a few frames
    // follow, so the menu is what loads.
    S::currentGameState = S::GAME_OVER;
    screen->SetGameOver();
    frames(1);
    key(Key::Escape);  // back: the main menu
    EXPECT_NE(rt.find("Menu"), nullptr);
}

// The bonus prompts stand on a dark backing wider than their longest text,
// drawn under the text, so they read on a light sky as well as on the road.
TEST_F(GameScreen, PromptsStandOnADarkBacking) {
    build();
    frames(1);
    for (const char* prompt : {"ScorePrompt", "TimerPrompt", "MoneyPrompt"}) {
        const std::string path = std::string("UI Root/Prompts/") + prompt;
        GameObject& o = object(path.c_str());
        // Asserted first because child(0) and child(1) are read below: the backing comes first and
        // the text after it.
        ASSERT_GE(o.childCount(), 2) << prompt;
        const auto* backing = o.child(0)->getComponent<Sprite>();
        ASSERT_NE(backing, nullptr) << prompt;
        EXPECT_EQ(o.child(1)->name(), "Label");
        const Color c = backing->color();
        // A weighted sum of the channels approximates how bright the colour looks, with green
        // counting most. A grey of 0.1 gives 0.1 and passes; a mid grey of 0.5 fails.
        EXPECT_LT(0.3f * c.r + 0.6f * c.g + 0.1f * c.b, 0.2f) << prompt;
        EXPECT_GT(c.a, 0.7f) << prompt;
        const auto* label = o.child(1)->getComponent<Label>();
        // Allows 0.6 of the font size per character. The quoted text has 13, so 14 leaves one to
        // spare: at size 20 the backing must be wider than 168.
        EXPECT_GT(backing->size().x, 0.6f * label->fontSize() * 14) << prompt;  // "GOT 150 BONUS"
    }
}

TEST_F(GameScreen, RestartResetsWhatItNamesAndReloadsAfterASecond) {
    build();
    rt.registerScene("Scene_Game", [](Runtime& r) { r.createObject("Reloaded"); });
    frames(1);
    // Each field gets a value that differs from its reset value, so one that the restart misses
    // cannot pass by chance.
    S::carGear = 3;
    S::currentTime = 42;
    S::isCarHasCust = true;
    S::whatIsCarDoing = S::GOING_TO_LEAVE_CUST;
    S::currentStartPoint_Group = 7;
    S::showScorePrompt = S::showTimerPrompt = S::showMoneyPrompt = true;
    S::scorePromptValue = S::timerPromptValue = S::moneyPromptValue = 5;
    S::currentWave = 6;
    S::switchToWave = 6;
    S::currentCustomerCount = 3;
    S::currentScore = 900;
    S::totalDelivery = 4;
    S::currentRound_TimeLimit = -3;
    // Restart is ignored during play, so the state has to be changed before the click.
    S::currentGameState = S::GAME_OVER;
    screen->Clicked_Restart();
    EXPECT_EQ(S::carGear, 0);
    EXPECT_EQ(S::currentTime, 0);
    EXPECT_FALSE(S::isCarHasCust);
    EXPECT_EQ(S::whatIsCarDoing, S::NOTHING);
    EXPECT_EQ(S::currentStartPoint_Group, 0);
    EXPECT_FALSE(S::showScorePrompt || S::showTimerPrompt || S::showMoneyPrompt);
    EXPECT_EQ(S::scorePromptValue + S::timerPromptValue + S::moneyPromptValue, 0);
    EXPECT_EQ(S::currentWave, 0);
    // The next wave goes back to 1 while the current one goes to 0, so the two are not reset to
    // the same number.
    EXPECT_EQ(S::switchToWave, 1);
    EXPECT_EQ(S::currentCustomerCount, 0);
    // Not named by the restart: kept.
    EXPECT_EQ(S::currentScore, 900);
    EXPECT_EQ(S::currentRound_TimeLimit, -3);
    EXPECT_EQ(S::currentGameState, S::GAME_OVER);
    EXPECT_EQ(prefs->getInt("totalDelivery"), 4);  // saved
    // 55 frames are 0.92 s, just short of the one-second delay. The 10 after them bring it to 1.08
    // s.
    frames(55);
    EXPECT_EQ(rt.find("Reloaded"), nullptr);
    frames(10);
    EXPECT_NE(rt.find("Reloaded"), nullptr);
}

TEST_F(GameScreen, MenuReturnKeepsTheNextWave) {
    build();
    rt.registerScene("Scene_MainMenu", [](Runtime& r) { r.createObject("Menu"); });
    frames(1);
    // The menu button does nothing during play, so the game has to be paused first.
    screen->Clicked_Pause();
    S::switchToWave = 4;
    S::currentWave = 3;
    S::currentCustomerCount = 2;
    S::carSpeed = 30;
    S::currentTime = 77;
    S::currentRound_TimeLimit = 12;
    S::showMoneyPrompt = true;
    S::moneyPromptValue = 20;
    screen->Clicked_MainMenu();
    EXPECT_EQ(S::currentGameState, S::NOT_IN_SCENE);
    EXPECT_EQ(S::carSpeed, 0);
    EXPECT_EQ(S::currentTime, 0);
    // The time limit goes back to 500 here, whereas a restart leaves it as it is.
    EXPECT_EQ(S::currentRound_TimeLimit, 500);
    EXPECT_EQ(S::currentWave, 0);
    EXPECT_FALSE(S::showMoneyPrompt);
    // Unlike a restart, which sets these to 1 and 0, the way through the menu keeps the next wave
    // and the customer count.
    EXPECT_EQ(S::switchToWave, 4);
    EXPECT_EQ(S::currentCustomerCount, 2);
    // A single frame is enough here: the menu loads without the restart's one-second delay.
    frames(1);
    EXPECT_NE(rt.find("Menu"), nullptr);
}

TEST_F(GameScreen, DontShowAgainIsStoredAtOnce) {
    build(false, true);
    frames(1);
    ASSERT_EQ(S::currentGameState, S::GAME_IDLE);
    const char* tick = "UI Root/menu_ControlOption/Control_Option/Button_DontShowAgain/tickMark";
    EXPECT_EQ(object(tick).transform().localScale(), Vec3(0));
    screen->Clicked_DontShow();
    // Read straight after the click with no frame between, so the handler itself has to write the
    // value. 0 stands for not showing the options again.
    EXPECT_EQ(prefs->getInt("isControl_Show"), 0);
    EXPECT_EQ(object(tick).transform().localScale(), Vec3(1));
    screen->Clicked_DontShow();
    // A second click takes the choice back: 1 is stored and the tick mark is scaled to 0 again.
    EXPECT_EQ(prefs->getInt("isControl_Show"), 1);
    EXPECT_EQ(object(tick).transform().localScale(), Vec3(0));
}

TEST_F(GameScreen, FareChoiceSetsClassAndMessage) {
    build(false, true);
    frames(1);
    screen->Clicked_Fare_3();
    // Gives the screen a frame to bring the veils and the message in line with the chosen fare.
    frames(1);
    EXPECT_EQ(S::currentCat, 3);
    EXPECT_EQ(S::currentCustomerFare, 14);
    EXPECT_EQ(screen->currentSelectedFare, 3);
    EXPECT_EQ(object("UI Root/menu_ControlOption/FareOption/fare_3/isSelected").transform().localScale(), Vec3(1));
    EXPECT_EQ(object("UI Root/menu_ControlOption/FareOption/fare_1/isSelected").transform().localScale(), Vec3(0));
    EXPECT_EQ(object("UI Root/MessageCentre/Sprite_LowerMessage/message").getComponent<Label>()->text(),
              "You Will Get 14$ for each delivery. You will Get 120 Seconds. ");
    // Confirming the fare starts play directly from the idle state, just as confirming the
    // controls does.
    screen->Clicked_OkFare();
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    EXPECT_FALSE(active("UI Root/menu_ControlOption/FareOption"));
}

// The fare panel promises dollars per delivery that the round does not pay:
// nothing on the control options opens it.
TEST_F(GameScreen, NoButtonOpensTheFarePanel) {
    build(false, true);
    frames(1);
    std::vector<Button*> buttons;
    object("UI Root/menu_ControlOption/Control_Option").getComponentsInChildren(buttons);
    // With no buttons found, the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(buttons.empty());
    for (Button* b : buttons) {
        // Ok is left out because it closes the options and starts play, which would end the idle
        // state the other buttons need.
        if (b->gameObject().name() == "Ok") continue;
        // Fires the click handler directly, so the result does not depend on where the button lies
        // on the screen.
        b->onClick.invoke(b->gameObject());
        frames(1);
        EXPECT_FALSE(active("UI Root/menu_ControlOption/FareOption")) << b->gameObject().name();
    }
}

TEST_F(GameScreen, BonusEveryThreeMinutesOfPlayAndStatisticsEveryTen) {
    build(false, false, false);
    frames(1);
    // Below the first distance achievement: the achievement manager of the start-up scene would reset it.
    S::totalDistance = 987;
    S::totalCrash = 5;
    S::totalDelivery = 6;
    Label& header = *object("UI Root/GamePlay/Stat/header").getComponent<Label>();
    Label& data = *object("UI Root/GamePlay/Stat/data").getComponent<Label>();
    const std::pair<float, std::pair<const char*, const char*>> lines[] = {{10, {"Total Distance", "987"}},
                                                                           {20, {"Total Crash", "5"}},
                                                                           {30, {"Total Delivery", "6"}},
                                                                           {40, {"Total Distance", "987"}}};
    for (const auto& [at, line] : lines) {
        S::currentTime = at;
        frames(1);
        EXPECT_EQ(header.text(), line.first) << at;
        EXPECT_EQ(data.text(), line.second) << at;
    }
    S::currentTime = 179.9f;
    frames(1);
    EXPECT_FALSE(active("UI Root/GamePlay/BonusAnchor/BonusButton"));
    S::currentTime = 180;
    frames(1);
    ASSERT_TRUE(active("UI Root/GamePlay/BonusAnchor/BonusButton"));
    const int money = S::currentMoney;
    screen->Clicked_BonusButton();
    EXPECT_EQ(S::currentMoney, money + 10);
    EXPECT_TRUE(S::showMoneyPrompt);
    EXPECT_EQ(S::moneyPromptValue, 10);
    EXPECT_FALSE(active("UI Root/GamePlay/BonusAnchor/BonusButton"));
    S::currentTime = 359.9f;
    frames(1);
    EXPECT_FALSE(active("UI Root/GamePlay/BonusAnchor/BonusButton"));
    S::currentTime = 360;
    frames(1);
    EXPECT_TRUE(active("UI Root/GamePlay/BonusAnchor/BonusButton"));
}

TEST_F(GameScreen, PedalsAndSteerButtonsUnderThePointer) {
    build(false, false, false);
    S::currentControl = 2;
    frames(2);
    struct Row {
        const char* path;
        bool* flag;
    };
    const Row rows[] = {
        {"UI Root/GamePlay/Pedals/Accelerator", &S::isAccPressed},
        {"UI Root/GamePlay/Pedals/Brake", &S::isBrakePressed},
        {"UI Root/GamePlay/MidControls/HandBrake_Mid", &S::isHBPressed},
        {"UI Root/GamePlay/LeftControls/TouchControl/Left", &S::isLeftPressed},
        {"UI Root/GamePlay/LeftControls/TouchControl/Right", &S::isRightPressed},
    };
    for (const Row& r : rows) {
        const Vec2 at = screenPoint(r.path);
        input->injectPointerDown(at, 1);
        frames(1);
        EXPECT_TRUE(*r.flag) << r.path;
        input->injectPointerUp(at, 1);
        frames(1);
        EXPECT_FALSE(*r.flag) << r.path;
    }
    // Both steer buttons held by two fingers, the right one let go.
    const Vec2 left = screenPoint("UI Root/GamePlay/LeftControls/TouchControl/Left");
    const Vec2 right = screenPoint("UI Root/GamePlay/LeftControls/TouchControl/Right");
    input->injectPointerDown(left, 1);
    input->injectPointerDown(right, 2);
    frames(1);
    input->injectPointerUp(right, 2);
    frames(1);
    EXPECT_TRUE(S::isPressed);
    EXPECT_FALSE(S::isRightPressed);
    EXPECT_TRUE(S::isLeftPressed);
    // The held pedal grows, as feedback.
    input->injectPointerDown(screenPoint("UI Root/GamePlay/Pedals/Accelerator"), 3);
    frames(2);
    EXPECT_FLOAT_EQ(object("UI Root/GamePlay/Pedals/Accelerator").transform().localScale().x, 1.1f);
}

TEST_F(GameScreen, SpeedBarsFollowTheSpeed) {
    build(false, false, false);
    frames(1);
    // 75 fills half of each bar, which on a linear scale from zero puts a full bar at 150. Left
    // and right must show the same share.
    S::carSpeed = 75;
    frames(1);
    EXPECT_FLOAT_EQ(object("UI Root/GamePlay/SpeedoMeter/SpeedBarLeft").getComponent<Sprite>()->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(object("UI Root/GamePlay/SpeedoMeter/SpeedBarRight").getComponent<Sprite>()->fillAmount(), 0.5f);
}

}  // namespace
}  // namespace taxi::test
