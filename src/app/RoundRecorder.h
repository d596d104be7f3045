// RoundRecorder: records every round the player plays (from the build of
// its scene to its game over) and keeps the recording of the best one in the
// settings, for the score submission to send; or, in a replay, plays a
// recording back into a round and tells the score it ends on.
//
// A round is built under a seed of its own (and its scene's physics steps
// start afresh), so that it depends only on the seed, the set-up it starts
// from and its input. The input is taken where the round reads it: keys and
// pad at the start of the frame, buttons as the widgets route them, the
// pedals, steering and hand brake just before the taxi reads them.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>

#include "app/RoundRecording.h"
#include "platform/core/Service.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

class Button;
class Input;
class Runtime;

class RoundRecorder : public Service {
public:
    /// Records rounds.
    RoundRecorder();
    /// Plays one recording back.
    explicit RoundRecorder(RoundRecording replay);
    ~RoundRecorder() override;
    RoundRecorder(const RoundRecorder&) = delete;
    RoundRecorder& operator=(const RoundRecorder&) = delete;

    /// Wraps the round scene's builder (call after the scenes are registered).
    void attach(Runtime& runtime);
    /// Replays: between frames, builds the next recorded round when the last
    /// one has run its frames (the first after the start-up scene); false once
    /// every round has run, and then the outcome holds.
    bool nextRound(Runtime& runtime);

    /// The first scene was built before the first frame (a run that starts in the round).
    void builtBetweenFrames() { builtInFrame_ = false; }

    void beginFrame(Runtime& runtime) override;
    void render(Runtime& runtime) override;

    /// The recording of this run's rounds so far (records only).
    [[nodiscard]] const RoundRecording& run() const { return run_; }
    /// False once the run cannot be replayed (a round over the bounds, a score from before).
    [[nodiscard]] bool runRecordable() const { return runValid_; }

    struct Outcome {
        bool finished = false;     ///< every round ran its frames
        std::int64_t score = 0;    ///< the score the run reached
        std::uint32_t rounds = 0;  ///< rounds played
        std::uint64_t frames = 0;  ///< frames played
    };
    [[nodiscard]] const Outcome& outcome() const { return outcome_; }
    [[nodiscard]] const std::optional<RoundRecording>& replay() const { return replay_; }

private:
    void beginRound(Runtime& runtime);
    void finishRound(Runtime& runtime);
    void hookTaxi(Runtime& runtime);
    void onButton(Button& button, UiSystem::ButtonEvent event);
    void beforeDriverInput();
    void recordFrameInput(const Input& input);
    void injectKeys(Runtime& runtime);
    void deliverButtons(Runtime& runtime);
    void applySetup(Runtime& runtime, const RoundRecording::Round& round);
    void push(RoundRecording::Event e);
    [[nodiscard]] std::array<std::uint8_t, 16> buildId();

    Runtime* runtime_ = nullptr;
    std::optional<RoundRecording> replay_;
    std::size_t round_ = 0;                               // the replay's round being played
    bool roundLive_ = false;                              // a round is being recorded or played
    std::size_t keyAt_ = 0, buttonAt_ = 0, driveAt_ = 0;  // the replay's next events by where they apply
    std::uint8_t drive_ = 0;
    float tilt_ = 0;

    bool runValid_ = true;
    bool builtInFrame_ = false;  // the round's scene was built inside a frame: that frame's render is not the round's
    std::uint32_t frame_ = 0;
    RoundRecording run_;
    RoundRecording::Round current_;
    std::array<float, 6> padAxes_{};
    Outcome outcome_;
    std::future<std::array<std::uint8_t, 16>> buildFuture_;
    std::optional<std::array<std::uint8_t, 16>> build_;
};

}  // namespace taxi
