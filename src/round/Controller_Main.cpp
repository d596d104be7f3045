/*
 * Runs the round and keeps its display in step with the shared values in Controller_StaticValues.
 * awake() looks up the labels and controllers once and sets the state to NONE; update() then shows
 * pending prompts in every state, and in GAME_PLAY alone moves the waves on, counts the timer down
 * and refreshes the labels. Changes made elsewhere to the shared values reach the screen through
 * update().
 */
#include "round/Controller_Main.h"

#include "ads/AdEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "round/Controller_Message.h"
#include "round/Controller_PickDrop.h"
#include "round/GameScreen.h"
#include "round/RoundTimer.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

template <typename T>
T* componentAt(const Runtime& rt, std::string_view path) {
    // Inactive objects count too, so a label hidden at load is still found. A missing object or
    // component gives null, which the users of these references test for.
    GameObject* o = rt.findIncludingInactive(path);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void Controller_Main::awake() {
    // No banner covers the round.
    if (AdEngine::_instance) AdEngine::_instance->Hide_Ads();
    // A new round starts in NONE until the GUI controller opens it.
    S::currentLoadedScene = S::SCENE_GAME;
    S::currentGameState = S::NONE;
    // The round's labels, found once.
    const Runtime& rt = runtime();
    label_RoundTimer = componentAt<Label>(rt, "UI Root/GamePlay/Timer/Label");
    label_Money = componentAt<Label>(rt, "UI Root/GamePlay/Money/Label");
    label_Score = componentAt<Label>(rt, "UI Root/GamePlay/Score/Label");
    taxiMeter = componentAt<Sprite>(rt, "UI Root/GamePlay/SpeedoMeter/meter/text");
    speedMeter = componentAt<Label>(rt, "UI Root/GamePlay/SpeedoMeter/meter_2/text");
    gearMeter = componentAt<Label>(rt, "UI Root/GamePlay/SpeedoMeter/meter_3/text");
    controllerMesg = componentAt<Controller_Message>(rt, "Controller_Message");
    // The menu music plays quietly under the round.
    if (auto* music = componentAt<AudioSource>(rt, "Controller_StaticValues")) music->setVolume(0.05f);

    pickDrop_ = componentAt<Controller_PickDrop>(rt, "Controller_PickDrop");
    screen_ = componentAt<GameScreen>(rt, "UI Root");
}

void Controller_Main::setLabel(const Ref<Label>& label, std::string_view text) {
    if (Label* l = label.get()) l->setText(text);
}

void Controller_Main::showPrompt(const ObjectRef& prompt, bool& flag, float& value, PromptKind kind, const char* clip) {
    if (!flag) return;
    if (GameObject* p = prompt.get()) {
        if (GameObject* child = p->findChild("Label"))
            if (auto* label = child->getComponent<Label>()) label->setText(promptText(kind, value));
        if (auto* anim = p->getComponent<Animation>()) anim->play(clip);
    }
    // The request is used up even when the prompt object is missing. Clearing the flag lets the
    // next request of this kind in, as a pending one blocks it.
    value = 0;
    flag = false;
}

void Controller_Main::update() {
    // Bonus prompts, in every state.
    showPrompt(scorePrompt, S::showScorePrompt, S::scorePromptValue, PromptKind::Score, "scorePromptAnim");
    showPrompt(timerPrompt, S::showTimerPrompt, S::timerPromptValue, PromptKind::Timer, "timerPromptAnim");
    showPrompt(moneyPrompt, S::showMoneyPrompt, S::moneyPromptValue, PromptKind::Money, "moneyPromptAnim");

    // Waves and the timer run only in play.
    if (S::currentGameState != S::GAME_PLAY) return;

    // Waves.
    if (S::currentWave != S::switchToWave) {
        // One frame raises switchToWave when no pick-up or drop is left; the next play frame sees
        // the difference, takes the new number and activates new points. As the branches exclude
        // each other, the counts are not tested in the frame that activates the points.
        S::currentWave = S::switchToWave;
        if (Controller_PickDrop* pd = pickDrop_.get()) {
            pd->ShufflePoints();
            pd->ActivatePickPoints();
        }
    } else if (S::totalPickAvailable == 0 && S::totalDropAvailable == 0) {
        S::switchToWave += 1;
    }
    if (Sprite* meter = taxiMeter.get()) {
        const std::string_view sprite = S::currentCustomerCount <= 0 ? "for_hire" : "booked";
        if (meter->spriteName() != sprite) meter->setSpriteName(sprite);
    }

    // Round timer.
    const float dt = time().deltaTime();
    S::currentRound_TimeLimit -= dt;
    const int v = timerShown(S::currentRound_TimeLimit);
    if (timerStepShowsNumber(v, dt, blinkTime, blinkTimeGap)) {
        // After a blank the text must be written again even if the number is the same, hence
        // timerBlank_.
        if (timerText_.set(v) || timerBlank_) setLabel(label_RoundTimer, timerText_.text());
        timerBlank_ = false;
    } else {
        setLabel(label_RoundTimer, {});
        timerBlank_ = true;
    }
    if (roundTimeIsUp(v, S::currentTime)) {
        // The state change makes later updates return before this point, so SetGameOver is not
        // called again each frame. The rest of this update still runs and shows the final score
        // and money.
        S::currentGameState = S::GAME_OVER;
        if (GameScreen* screen = screen_.get()) screen->SetGameOver();
    }

    // Score.
    if (scoreText_.set(S::currentScore)) setLabel(label_Score, scoreText_.text());
    // Reaching the old high score is enough: at 500 a score of 500 counts, while 0 against 0 does
    // not. From then on highScore follows the score, and the flag limits the message to one.
    if (S::currentScore >= S::highScore && S::currentScore > 0) {
        S::highScore = S::currentScore;
        if (!showHighScorePrompt) {
            showHighScorePrompt = true;
            if (Controller_Message* m = controllerMesg.get()) m->ShowLowerMessage("You Made New High Score.");
        }
    }

    // Money.
    if (moneyText_.set(S::currentMoney)) setLabel(label_Money, moneyText_.text());

    // Speed.
    if (speedText_.set(speedShown(S::carSpeed), " mph")) setLabel(speedMeter, speedText_.text());

    // Gear.
    if (S::carGear != shownGear_) {
        shownGear_ = S::carGear;
        setLabel(gearMeter, gearText(S::carGear));
    }
}

}  // namespace taxi
