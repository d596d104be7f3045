// Controller_Main: runs the round in the game scene. Every frame it shows
// the pending bonus prompts; during play it advances the waves, counts the
// round timer down, ends the round and refreshes the head-up display.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "round/HudTexts.h"

namespace taxi {

class Label;
class Sprite;
class Controller_Message;
class Controller_PickDrop;
class GameScreen;

class Controller_Main : public Component {
public:
    Ref<Label> label_RoundTimer;  ///< "UI Root/GamePlay/Timer/Label"
    Ref<Label> label_Money;       ///< "UI Root/GamePlay/Money/Label"
    Ref<Label> label_Score;       ///< "UI Root/GamePlay/Score/Label"
    Ref<Sprite> taxiMeter;        ///< "UI Root/GamePlay/SpeedoMeter/meter/text": "for_hire" or "booked"
    Ref<Label> speedMeter;        ///< "UI Root/GamePlay/SpeedoMeter/meter_2/text"
    Ref<Label> gearMeter;         ///< "UI Root/GamePlay/SpeedoMeter/meter_3/text"
    Ref<Controller_Message> controllerMesg;

    float blinkTime = 0;
    float blinkTimeGap = 1;
    /// Set with the scene: each has a child "Label" and an animation with its prompt clip.
    ObjectRef scorePrompt, timerPrompt, moneyPrompt;

    /// The high-score message has been shown in this run of the program.
    static inline bool showHighScorePrompt = false;

    void awake() override;
    void update() override;

private:
    void showPrompt(const ObjectRef& prompt, bool& flag, float& value, PromptKind kind, const char* clip);
    void setLabel(const Ref<Label>& label, std::string_view text);

    Ref<Controller_PickDrop> pickDrop_;
    Ref<GameScreen> screen_;
    // Last texts shown, so labels change only when their number does.
    IntText timerText_, scoreText_, moneyText_, speedText_;
    int shownGear_ = 1 << 30;
    bool timerBlank_ = false;
};

}  // namespace taxi
