// Requests for the round controller's bonus prompts. A pending prompt of the
// same kind wins: the request leaves it alone (the amount is still credited
// by the requester).
#pragma once

namespace taxi {

void requestScorePrompt(float amount);
void requestTimerPrompt(float amount);
void requestMoneyPrompt(float amount);

}  // namespace taxi
