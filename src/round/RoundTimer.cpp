/*
 * Truncates the timer to whole seconds and times its blink, whose clock the caller keeps in
 * blinkTime between frames; a non-finite limit shows 0.
 */
#include "round/RoundTimer.h"

#include <cmath>

namespace taxi {

int timerShown(float limit) {
    if (!std::isfinite(limit)) return 0;
    return static_cast<int>(std::trunc(limit));
}

bool timerStepShowsNumber(int shown, float deltaTime, float& blinkTime, float blinkTimeGap) {
    if (shown >= 60) {
        blinkTime = 0;
        return true;
    }
    if (blinkTime >= blinkTimeGap) {
        blinkTime = 0;
        return false;
    }
    blinkTime += deltaTime;
    return true;
}

}  // namespace taxi
