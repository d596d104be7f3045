/*
 * Hands bonus amounts to Controller_Main through one flag and one value per kind in the shared
 * statics; the flag stays up until showPrompt there has used the value.
 */
#include "round/BonusPrompt.h"

#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

void request(bool& flag, float& value, float amount) {
    if (flag) return;
    value = amount;
    flag = true;
}

}  // namespace

void requestScorePrompt(float amount) { request(S::showScorePrompt, S::scorePromptValue, amount); }
void requestTimerPrompt(float amount) { request(S::showTimerPrompt, S::timerPromptValue, amount); }
void requestMoneyPrompt(float amount) { request(S::showMoneyPrompt, S::moneyPromptValue, amount); }

}  // namespace taxi
