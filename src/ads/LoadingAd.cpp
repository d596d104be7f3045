/*
 * Runs a per-frame countdown each time the prompt is enabled, turning elapsed time into a bar fill
 * and a percentage, and deactivates its object at the end.
 */
#include "ads/LoadingAd.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace taxi {

void LoadingAd::onEnable() {
    startTime = kCountdownSeconds;
    COROUTINE = startRoutine(Countdown());
}

void LoadingAd::onDisable() { stopRoutine(COROUTINE); }
void LoadingAd::onDestroy() { stopRoutine(COROUTINE); }

Routine LoadingAd::Countdown() {
    float elapsed = 0;
    loading.fillAmount = 0;
    PERCENTAGE.text = "0%";
    for (;;) {
        // Tested before time is added, so the last value stays up for a frame before the prompt
        // closes. After 6 of 15 seconds the bar stands at 0.4 and the text at 40%.
        if (elapsed >= startTime) {
            gameObject().setActive(false);
            co_return;
        }
        elapsed += time().deltaTime();
        const float percent = elapsed * 100 / startTime;
        loading.fillAmount = percent / 100;
        PERCENTAGE.text = std::to_string(static_cast<int>(percent));
        PERCENTAGE.text += '%';
        co_await nextFrame();
    }
}

}  // namespace taxi
