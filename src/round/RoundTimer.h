// The round timer's display: the seconds shown, the blink below one minute
// and the game-over gate.
#pragma once

namespace taxi {

/// The seconds shown for a timer value: truncated toward zero.
[[nodiscard]] int timerShown(float currentRound_TimeLimit);

/// One frame of the display. Below 60 the number blanks for one frame every
/// blinkTimeGap seconds; returns false on that frame (show the empty text).
/// At 60 and above the blink clock is held at 0.
[[nodiscard]] bool timerStepShowsNumber(int shown, float deltaTime, float& blinkTime, float blinkTimeGap);

/// The round ends when the timer shows 0 or less after more than 10 seconds of play.
[[nodiscard]] constexpr bool roundTimeIsUp(int shown, float currentTime) { return shown <= 0 && currentTime > 10; }

}  // namespace taxi
