// Time: frame time, the fixed physics step, time scale and the clocks.
// The runtime writes it; components read it.
#pragma once

#include <cstdint>

namespace taxi {

class Time {
public:
    /// Seconds of the current frame, scaled; inside a physics step the step's length.
    [[nodiscard]] float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of the current frame, unscaled.
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// The physics step, 0.02 s unless changed.
    [[nodiscard]] float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) {
        if (seconds > 0) fixedDeltaTime_ = seconds;
    }
    /// Multiplies frame time and physics time; 0 freezes both.
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// While true the runtime runs no physics steps: bodies, wheels, contacts,
    /// physics-step hooks and physics-step waits stand still, and the shown
    /// poses stay where they were; frames, routines and the UI go on. A scene
    /// load sets it back to false.
    [[nodiscard]] bool physicsPaused() const { return physicsPaused_; }
    void setPhysicsPaused(bool paused) { physicsPaused_ = paused; }
    /// The longest frame the runtime catches up with; longer frames slow the game down.
    [[nodiscard]] float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float seconds) {
        if (seconds > 0) maximumDeltaTime_ = seconds;
    }

    /// Scaled seconds since start (at the beginning of this frame, or of this physics step).
    [[nodiscard]] float time() const { return static_cast<float>(inPhysicsStep_ ? fixedTime_ : time_); }
    [[nodiscard]] double timeAsDouble() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    /// Scaled seconds simulated by physics steps.
    [[nodiscard]] double fixedTime() const { return fixedTime_; }
    /// Unscaled seconds since start.
    [[nodiscard]] double realtimeSinceStartup() const { return realtime_; }
    /// Frames begun so far (the first frame is 1).
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }
    /// Physics steps run so far.
    [[nodiscard]] std::uint64_t physicsStepCount() const { return stepCount_; }
    /// True while physics-step hooks and the world step run.
    [[nodiscard]] bool inPhysicsStep() const { return inPhysicsStep_; }
    /// Fraction of a physics step left in the accumulator, for render interpolation.
    [[nodiscard]] float interpolationAlpha() const { return alpha_; }

private:
    friend class Runtime;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 0.2f;
    float alpha_ = 0;
    double time_ = 0;
    double fixedTime_ = 0;
    double realtime_ = 0;
    double accumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t stepCount_ = 0;
    bool inPhysicsStep_ = false;
    bool physicsPaused_ = false;
};

}  // namespace taxi
