/*
 * Drives the round's screen from the shared static game state: start() either waits in GAME_IDLE
 * behind the tutorial or the controls choice, or goes straight to GAME_PLAY. The click handlers
 * outside the tutorial first test that state and return when it does not suit them, then swap
 * panels and move the state on. update() polls the same statics each frame for the speed bars,
 * bonus offer, statistics and button sizes, while the pedal handlers only write flags there.
 * pause() and Clicked_Resume() work as a pair through the stored velocities, and savePrefs() has
 * to run before a scene is loaded.
 */
#include "hud/Controller_GUIController.h"

#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "round/BonusPrompt.h"
#include "round/Controller_Message.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// One fare class. Clicked_Fare() finds a row by position, so row n-1 must hold class n: fare 4
// reads kFares[3], which is {4, 22, ...}.
struct FareRow {
    int cat;
    int fare;
    const char* message;
};

// The messages of classes 2 and 3 end with a space.
constexpr FareRow kFares[9] = {
    {1, 5, "You Will Get 5$ for each delivery. You will Get 60 Seconds."},
    {2, 10, "You Will Get 10$ for each delivery. You will Get 90 Seconds. "},
    {3, 14, "You Will Get 14$ for each delivery. You will Get 120 Seconds. "},
    {4, 22, "You Will Get 22$ for each delivery. You will Get 150 Seconds."},
    {5, 29, "You Will Get 29$ for each delivery. You will Get 160 Seconds."},
    {6, 34, "You Will Get 34$ for each delivery. You will Get 170 Seconds."},
    {7, 39, "You Will Get 39$ for each delivery. You will Get 180 Seconds."},
    {8, 44, "You Will Get 44$ for each delivery. You will Get 190 Seconds."},
    {9, 50, "You Will Get 50$ for each delivery. You will Get 200 Seconds."},
};

// An object that cannot be found is skipped, so callers pass panels and buttons without testing
// them first.
void show(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

// A missing object counts as not shown, which is why update() also tests bonusButton itself before
// it offers the bonus.
bool shown(const ObjectRef& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

// Writes only on a change, because update() calls this for four buttons every frame. A scale of 0
// hides a mark while leaving its object active.
void setScale(GameObject* o, float s) {
    if (o && o->transform().localScale() != Vec3(s)) o->transform().setLocalScale(Vec3(s));
}

void setScale(const ObjectRef& o, float s) { setScale(o.get(), s); }

}  // namespace

// ---- lifecycle -------------------------------------------------------------

void Controller_GUIController::start() {
    // The order below matters: panels are found before they are hidden, and the tilt fallback is
    // settled before openControlsOrPlay() places the handbrake by currentControl.
    Runtime& rt = runtime();
    // The screen stays on through a round.
    if (auto* screen = rt.service<Screen>()) screen->setNeverSleep(true);
    // The round's menus and controls, found once.
    menu_GamePlay = rt.findIncludingInactive("UI Root/GamePlay");
    menu_GamePause = rt.findIncludingInactive("UI Root/GamePause");
    menu_GameOver = rt.findIncludingInactive("UI Root/GameOver");
    menu_ControlOption = rt.findIncludingInactive("UI Root/menu_ControlOption/Control_Option");
    menu_FareOption = rt.findIncludingInactive("UI Root/menu_ControlOption/FareOption");
    // Stays empty when the play panel is missing; showStatLine() then returns early and no
    // animation is played.
    if (GameObject* play = menu_GamePlay.get()) showStat = play->findChild("Stat");
    for (const ObjectRef* panel :
         {&menu_GamePlay, &menu_GamePause, &menu_GameOver, &menu_ControlOption, &menu_FareOption, &bonusButton})
        show(*panel, false);
    // Hands over the totals as they stand before play; trackResult() later passes the same three
    // in the same order.
    result_.begin(S::currentScore, S::currentMoney, S::totalDelivery);
    // Tilt steers only where a motion sensor exists; elsewhere the buttons do.
    if (S::currentControl == 1 && !tiltWorks()) S::currentControl = 2;
    // A fresh round waits in GAME_IDLE behind the tutorial or the controls choice.
    S::currentGameState = S::GAME_IDLE;
    // Pages and buttons are hidden even when no tutorial follows, since SwitchTutorialScreen()
    // runs only if there is one.
    currentTutorialScreen = tutorialScreen_1;
    for (const ObjectRef& page : tutorial) show(page, false);
    show(tutorial_Back, false);
    show(tutorial_Next, false);
    show(tutorial_Done, false);
    show(tutorial_Skip, false);
    // The first round of a run shows the tutorial first.
    if (S::showTut) {
        // The flag is static and so outlives the scene; clearing it keeps the tutorial from
        // returning when Clicked_Restart() loads the scene again.
        S::showTut = false;
        SwitchTutorialScreen();
        return;
    }
    openControlsOrPlay();
}

// The common way out of the tutorial, and of start() when there is none. Only isControl_Show == 1
// stops at the controls choice; with 0 the round begins without a click.
void Controller_GUIController::openControlsOrPlay() {
    show(tutorialParent, false);
    if (S::isControl_Show == 1) {
        show(menu_ControlOption, true);
        // Must be set before ChangeControls(), which uses the state to decide whose rows to
        // update: GAME_IDLE means the options panel.
        S::currentGameState = S::GAME_IDLE;
        ChangeControls();
        ChangeDontShow();
    } else {
        show(menu_FareOption, false);
        show(menu_GamePlay, true);
        S::currentGameState = S::GAME_PLAY;
        placeHandBrake();
    }
}

void Controller_GUIController::update() {
    trackResult();
    // Speed bars.
    const float fill = S::carSpeed / S::carSpeed_TopTemp;
    if (fill != shownFill_) {
        // shownFill_ starts at -1, so the 0 of a standing car is still written on the first frame.
        shownFill_ = fill;
        if (Sprite* bar = speed_leftBar.get()) bar->setFillAmount(fill);
        if (Sprite* bar = speed_rightBar.get()) bar->setFillAmount(fill);
    }
    // Bonus offer.
    if (S::currentGameState == S::GAME_PLAY && S::currentTime >= bonusTime && bonusButton && !shown(bonusButton))
        show(bonusButton, true);
    // Statistics line.
    if (S::currentTime >= showStatTime) {
        // The next line is due one gap after now, not after the missed due time: shown at 10.02,
        // it comes next at 20.02, and a long frame causes no burst of lines.
        showStatTime = S::currentTime + showStatTimeGap;
        // Each case names its successor, so the line cycles distance, crashes, deliveries and back
        // to distance.
        switch (optionStat) {
            case 1:
                showStatLine("Total Distance", S::totalDistance);
                optionStat = 2;
                break;
            case 2:
                showStatLine("Total Crash", S::totalCrash);
                optionStat = 3;
                break;
            case 3:
                showStatLine("Total Delivery", S::totalDelivery);
                optionStat = 1;
                break;
            default:
                break;
        }
        if (GameObject* stat = showStat.get())
            if (auto* anim = stat->getComponent<Animation>()) anim->play("ShowStat");
        // Saving shares the statistics timer: with a gap of 10, lasting values are stored about
        // every 10 units of currentTime, besides the saves before a scene load.
        savePrefs();
    }
    // Back key.
    // (Not in the frame the pause menu's back key resumed play.)
    if (const Input* input = runtime().service<Input>();
        input && input->backKeyDown() && S::currentGameState == S::GAME_PLAY && time().frameCount() != resumedFrame_)
        pause();
    // Button feedback.
    setScale(accelerator, S::isAccPressed ? 1.1f : 1.0f);
    setScale(brake, S::isBrakePressed ? 1.1f : 1.0f);
    // Both handbrake buttons follow one flag; placeHandBrake() decides which of them is visible.
    setScale(handBrake, S::isHBPressed ? 1.1f : 1.0f);
    setScale(handBrake_Mid, S::isHBPressed ? 1.1f : 1.0f);
}

// Runs every frame and once more from showResult(), so that points or money added after the last
// update() still count.
void Controller_GUIController::trackResult() { result_.track(S::currentScore, S::currentMoney, S::totalDelivery); }

void Controller_GUIController::showResult() {
    trackResult();
    const auto set = [](const Ref<Label>& label, int value) {
        if (Label* l = label.get()) l->setText(std::to_string(value));
    };
    set(result_Score, result_.score());
    set(result_Deliveries, result_.deliveries());
    set(result_Money, result_.moneyEarned());
    set(result_Best, S::highScore);
}

// The two labels are looked up separately, so if one is missing the other is still written.
void Controller_GUIController::showStatLine(const char* header, int value) {
    GameObject* stat = showStat.get();
    if (!stat) return;
    if (GameObject* h = stat->findChild("header"))
        if (auto* label = h->getComponent<Label>()) label->setText(header);
    if (GameObject* d = stat->findChild("data"))
        if (auto* label = d->getComponent<Label>()) label->setText(std::to_string(value));
}

// ---- pedals and steer buttons ----------------------------------------------

void Controller_GUIController::onPress_Acc() { S::isAccPressed = true; }
// A release may never come once the play panel is hidden, so pause() and Clicked_Restart() clear
// the three pedal flags themselves.
void Controller_GUIController::onRelease_Acc() { S::isAccPressed = false; }
void Controller_GUIController::onPress_Brake() { S::isBrakePressed = true; }
void Controller_GUIController::onRelease_Brake() { S::isBrakePressed = false; }
void Controller_GUIController::onPress_HB() { S::isHBPressed = true; }
void Controller_GUIController::onRelease_HB() { S::isHBPressed = false; }

// isPressed means that at least one steer button is held; the four steer handlers keep it in step
// with the left and right flags.
void Controller_GUIController::onPress_right() {
    S::isRightPressed = true;
    S::isPressed = true;
}

void Controller_GUIController::onRelease_right() {
    S::isRightPressed = false;
    // With both buttons held, letting go of the right one leaves isPressed true until the left one
    // is released too.
    if (!S::isLeftPressed) S::isPressed = false;
}

void Controller_GUIController::onPress_Left() {
    S::isLeftPressed = true;
    S::isPressed = true;
}

void Controller_GUIController::onRelease_Left() {
    S::isLeftPressed = false;
    if (!S::isRightPressed) S::isPressed = false;
}

// ---- control options and fares ---------------------------------------------

bool Controller_GUIController::tiltWorks() const {
    // Without an input service tilt counts as unavailable, and the buttons are used.
    const Input* input = runtime().service<Input>();
    return input && input->hasSensor();
}

void Controller_GUIController::Clicked_Tilt() {
    if (S::currentGameState != S::GAME_PAUSE && S::currentGameState != S::GAME_IDLE) return;
    // Together with the fallback in start(), this keeps tilt from being chosen on a device without
    // a motion sensor.
    if (!tiltWorks()) return;
    S::currentControl = 1;
    ChangeControls();
}

void Controller_GUIController::Clicked_JoyStick() {
    if (S::currentGameState != S::GAME_PAUSE && S::currentGameState != S::GAME_IDLE) return;
    S::currentControl = 2;
    ChangeControls();
}

void Controller_GUIController::Clicked_DontShow() {
    if (S::currentGameState != S::GAME_IDLE) return;
    // The value 1 means the choice is shown before a round, so ticking "don't show" turns 1 into
    // 0; any other value becomes 1. It is stored at once and does not wait for savePrefs().
    S::isControl_Show = S::isControl_Show != 1 ? 1 : 0;
    if (auto* store = runtime().service<SettingsStore>()) store->setInt("isControl_Show", S::isControl_Show);
    ChangeDontShow();
}

void Controller_GUIController::Clicked_OkControl() {
    if (S::currentGameState != S::GAME_IDLE) return;
    show(menu_ControlOption, false);
    show(menu_FareOption, false);
    show(menu_GamePlay, true);
    S::currentGameState = S::GAME_PLAY;
    // Comes after the choice is closed, because the visible handbrake depends on the control just
    // picked.
    placeHandBrake();
}

void Controller_GUIController::Clicked_Fare(int fare) {
    // The range test also guards the table index below: 0 or 10 would read outside the nine rows.
    if (S::currentGameState != S::GAME_IDLE || fare < 1 || fare > 9) return;
    const FareRow& row = kFares[fare - 1];
    S::currentCat = row.cat;
    S::currentCustomerFare = row.fare;
    // Must be set before ChangeFareSelection(), which marks the row from this field.
    currentSelectedFare = row.cat;
    ChangeFareSelection();
    if (GameObject* o = runtime().find("Controller_Message"))
        if (auto* mesg = o->getComponent<Controller_Message>()) mesg->ShowLowerMessage(row.message);
}

void Controller_GUIController::Clicked_OkFare() {
    if (S::currentGameState != S::GAME_IDLE) return;
    show(menu_FareOption, false);
    show(menu_GamePlay, true);
    S::currentGameState = S::GAME_PLAY;
    placeHandBrake();
}

// Refreshes the two control rows of whichever panel the state points to. In states other than
// GAME_PAUSE and GAME_IDLE no row is found, and only touchControl is updated. Row 1 has to come
// first, since row 2 needs its x position.
void Controller_GUIController::ChangeControls() {
    float tiltX = 0;
    for (int j = 1; j <= 2; ++j) {
        GameObject* control = nullptr;
        const std::string name = "control_" + std::to_string(j);
        if (S::currentGameState == S::GAME_PAUSE) {
            if (GameObject* pause = menu_GamePause.get()) control = pause->findChild("Background_Pause/" + name);
        } else if (S::currentGameState == S::GAME_IDLE) {
            if (GameObject* options = menu_ControlOption.get()) control = options->findChild(name);
        }
        if (!control) continue;
        // Scale 0 goes to the chosen row and 1 to the other, the reverse of ChangeFareSelection().
        setScale(control->findChild("isSelected"), j == S::currentControl ? 0.0f : 1.0f);
        if (j == 1) {
            control->setActive(tiltWorks());  // tilt is offered only where it works
            tiltX = control->transform().localPosition().x;
            continue;
        }
        // Alone in its row, the buttons' choice takes the row's middle.
        std::optional<float>& home = buttonsChoiceX_[S::currentGameState == S::GAME_PAUSE ? 0 : 1];
        Vec3 at = control->transform().localPosition();
        // Remembered once per panel, before the row is ever moved. With home 100 and tilt at -100,
        // a device without tilt gets x = 0; reading the position afresh on the next call would
        // give -50, and the row would drift.
        if (!home) home = at.x;
        const float x = tiltWorks() ? *home : (*home + tiltX) / 2;
        if (at.x != x) control->transform().setLocalPosition({x, at.y, at.z});
    }
    show(touchControl, S::currentControl == 2);
}

void Controller_GUIController::ChangeDontShow() {
    if (GameObject* options = menu_ControlOption.get())
        setScale(options->findChild("Button_DontShowAgain/tickMark"), S::isControl_Show == 1 ? 0.0f : 1.0f);
}

// Marks one row and clears the others: with class 4 selected, fare_4 gets scale 1 and the other
// eight get 0.
void Controller_GUIController::ChangeFareSelection() {
    GameObject* fares = menu_FareOption.get();
    if (!fares) return;
    for (int i = 1; i <= 9; ++i)
        if (GameObject* fare = fares->findChild("fare_" + std::to_string(i)))
            setScale(fare->findChild("isSelected"), i == currentSelectedFare ? 1.0f : 0.0f);
}

// Shows one handbrake button and hides the other. Each path into GAME_PLAY calls it, as the
// control may have changed in a menu.
void Controller_GUIController::placeHandBrake() {
    const bool buttons = S::currentControl == 2;
    show(handBrake, !buttons);
    show(handBrake_Mid, buttons);
}

// ---- tutorial --------------------------------------------------------------

void Controller_GUIController::Clicked_Tutorial_Next() {
    // On page 8 the number stays put and the same page is drawn again.
    if (currentTutorialScreen >= tutorialScreen_1 && currentTutorialScreen <= tutorialScreen_7) ++currentTutorialScreen;
    SwitchTutorialScreen();
}

void Controller_GUIController::Clicked_Tutorial_Back() {
    // Page 1 is the lower end; going back from it only redraws it.
    if (currentTutorialScreen >= tutorialScreen_2 && currentTutorialScreen <= tutorialScreen_8) --currentTutorialScreen;
    SwitchTutorialScreen();
}

void Controller_GUIController::Clicked_Tutorial_Done() {
    // Only the last page counts as finishing the tutorial; the stored mark is what later allows
    // skipping.
    if (currentTutorialScreen == tutorialScreen_8)
        if (auto* store = runtime().service<SettingsStore>()) (void)store->setInt(kTutorialDoneKey, 1);
    openControlsOrPlay();
}

void Controller_GUIController::Clicked_Tutorial_Skip() {
    // The page and finished-before tests match those that make the button visible in
    // SwitchTutorialScreen(), so a stray call cannot skip a first tutorial.
    if (!shown(tutorialParent) || currentTutorialScreen != tutorialScreen_1 || !tutorialDoneBefore()) return;
    openControlsOrPlay();
}

bool Controller_GUIController::tutorialDoneBefore() const {
    const auto* store = runtime().service<SettingsStore>();
    // A missing store or key value other than 1 counts as not finished.
    return store && store->getInt(kTutorialDoneKey) == 1;
}

// Hides everything, then shows what the current page needs. Page 1 has Next and perhaps Skip, page
// 3 shows tutorial[2] with Back and Next, and page 8 has Back and Done.
void Controller_GUIController::SwitchTutorialScreen() {
    for (const ObjectRef& page : tutorial) show(page, false);
    show(tutorial_Back, false);
    show(tutorial_Next, false);
    // Pages count from 1 and the array from 0; the range test keeps the public page number from
    // indexing outside it.
    if (currentTutorialScreen >= 1 && currentTutorialScreen <= 8)
        show(tutorial[static_cast<std::size_t>(currentTutorialScreen - 1)], true);
    show(tutorial_Next, currentTutorialScreen < tutorialScreen_8);
    show(tutorial_Back, currentTutorialScreen > tutorialScreen_1);
    // Played on from the last page; a player who has done so once may skip from the first.
    show(tutorial_Done, currentTutorialScreen == tutorialScreen_8);
    show(tutorial_Skip, currentTutorialScreen == tutorialScreen_1 && tutorialDoneBefore());
}

// ---- pause, resume, restart, menu, bonus, game over -------------------------

Rigidbody* Controller_GUIController::carBody() const {
    // Looked up by name on every call; the result is null when the car or its body is missing, so
    // callers must test it.
    GameObject* car = runtime().find("Car");
    return car ? car->getComponent<Rigidbody>() : nullptr;
}

void Controller_GUIController::savePrefs() {
    // The save goes through the component in the scene, so nothing is stored if that object is
    // gone.
    if (GameObject* o = runtime().find("Controller_StaticValues"))
        if (auto* values = o->getComponent<Controller_StaticValues>()) values->SetPrefabs_All();
}

void Controller_GUIController::Clicked_Pause() {
    if (S::currentGameState != S::GAME_PLAY) return;
    pause();
}

// Must be entered from GAME_PLAY only, as both callers check: a second run while paused would
// store the zeroed velocities and the taxi would resume at rest.
void Controller_GUIController::pause() {
    // Pausing hides the play screen and shows the pause menu.
    S::currentGameState = S::GAME_PAUSE;
    show(menu_GamePlay, false);
    show(menu_GamePause, true);
    // The taxi stands still while paused; its motion comes back on resume.
    if (Rigidbody* body = carBody()) {
        // Both velocities are read before they are zeroed; Clicked_Resume() writes them back.
        storedVelocity = body->velocity();
        storedAngVelocity = body->angularVelocity();
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
    // The whole world holds: every car, its wheels and its timers.
    time().setPhysicsPaused(true);
    // No pedal stays held through the pause.
    S::isAccPressed = S::isBrakePressed = S::isHBPressed = false;
    // Needs GAME_PAUSE to be set already, so that the rows of the pause panel are the ones
    // refreshed.
    ChangeControls();
}

void Controller_GUIController::Clicked_Resume() {
    if (S::currentGameState != S::GAME_PAUSE) return;
    show(menu_GamePause, false);
    show(menu_GamePlay, true);
    time().setPhysicsPaused(false);
    if (Rigidbody* body = carBody()) {
        body->setVelocity(storedVelocity);
        body->setAngularVelocity(storedAngVelocity);
    }
    storedVelocity = storedAngVelocity = Vec3(0);
    S::currentGameState = S::GAME_PLAY;
    // Lets update() ignore a back key press that has just closed the pause menu, which would
    // otherwise pause again in the same frame. The initial value, all bits set, matches no real
    // frame.
    resumedFrame_ = time().frameCount();
    // The control may have been switched in the pause menu.
    placeHandBrake();
}

void Controller_GUIController::Clicked_Restart() {
    if (S::currentGameState != S::GAME_PAUSE && S::currentGameState != S::GAME_OVER) return;
    // A restart begins from an empty taxi at rest.
    S::carGear = 0;
    // Reset by hand because statics survive the reload and start() does not clear the clock.
    S::currentTime = 0;
    S::isCarHasCust = false;
    S::whatIsCarDoing = S::NOTHING;
    show(menu_GamePause, false);
    show(menu_GameOver, false);
    // Lasting values are stored before the scene reloads.
    savePrefs();
    // Back to the first start group, the taxi stopped.
    S::currentStartPoint_Group = 0;
    if (Rigidbody* body = carBody()) {
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
    S::isAccPressed = S::isBrakePressed = S::isHBPressed = false;
    // No prompt carries over into the new round.
    S::showScorePrompt = S::showTimerPrompt = S::showMoneyPrompt = false;
    // The values are cleared along with their flags, so no old amount is left for the next prompt.
    S::scorePromptValue = S::timerPromptValue = S::moneyPromptValue = 0;
    // Waves start again from the first.
    S::currentWave = 0;
    S::switchToWave = 1;
    S::currentCustomerCount = 0;
    // The state keeps its value until the scene is built again.
    invoke("LoadGame", 1.0f, [this] { runtime().loadScene("Scene_Game"); });
}

void Controller_GUIController::Clicked_MainMenu() {
    if (S::currentGameState != S::GAME_PAUSE && S::currentGameState != S::GAME_OVER) return;
    // Leaving the round: no state of it stays active.
    show(menu_GamePause, false);
    // From here on the state tests turn away further clicks on pause, resume, restart and the
    // bonus.
    S::currentGameState = S::NOT_IN_SCENE;
    S::whatIsCarDoing = S::NOTHING;
    S::isCarHasCust = false;
    // Lasting values are stored before the menu loads.
    savePrefs();
    // The round's counters back to their menu values.
    S::carSpeed = 0;
    S::currentTime = 0;
    S::showScorePrompt = S::showTimerPrompt = S::showMoneyPrompt = false;
    S::scorePromptValue = S::timerPromptValue = S::moneyPromptValue = 0;
    S::currentRound_TimeLimit = 500;
    S::currentWave = 0;
    // Comes last and without the one-second delay of a restart, after saving and resetting are
    // done.
    runtime().loadScene("Scene_MainMenu");
}

void Controller_GUIController::Clicked_BonusButton() {
    if (S::currentGameState != S::GAME_PLAY) return;
    // The next offer counts from the click: one due at 180 but taken at 200 returns at 380. Until
    // it is taken, the button stays up.
    bonusTime = S::currentTime + bonusTimeGap;
    show(bonusButton, false);
    // The amount added and the amount in the prompt have to stay equal.
    S::currentMoney += 10;
    requestMoneyPrompt(10);
}

void Controller_GUIController::SetGameOver() {
    // Fills the labels from the final totals before the panel appears. This method leaves
    // currentGameState alone, and the panel's restart and menu buttons respond only once it is
    // GAME_OVER.
    showResult();
    show(menu_GamePlay, false);
    show(menu_GameOver, true);
    if (Rigidbody* body = carBody()) {
        // Motion is cleared while the body is still dynamic, before holdCar() makes it kinematic.
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
    holdCar(true);
}

// The car's throttle keeps its last value outside play, so a held pedal would
// drive it on behind the game-over panel: the body is held still (kinematic).
// Pause holds the whole world instead.
void Controller_GUIController::holdCar(bool hold) {
    Rigidbody* body = carBody();
    if (!body) return;
    // Held where the player sees it (the shown pose may lie between two steps).
    Transform& t = body->transform();
    // Writing the pose back to itself looks idle, but it fixes the body at the pose on screen;
    // without it the taxi could jump slightly when held.
    if (hold) t.setPositionAndRotation(t.position(), t.rotation());
    body->setKinematic(hold);
}

}  // namespace taxi
