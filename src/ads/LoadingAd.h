// LoadingAd: the countdown on a loading prompt. It fills its bar and counts
// its percentage up over `startTime` seconds, then closes its own prompt, so
// no loading prompt stays up when a network never answers.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace taxi {

/// A progress bar's fill, 0..1, as the prompt draws it.
struct FilledBar {
    float fillAmount = 0;
};

/// A line of text as the prompt draws it.
struct TextLine {
    std::string text;
};

class LoadingAd : public Component {
public:
    static constexpr float kCountdownSeconds = 15;

    FilledBar loading;
    TextLine PERCENTAGE;
    float startTime = kCountdownSeconds;
    RoutineId COROUTINE;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Routine Countdown();
};

}  // namespace taxi
