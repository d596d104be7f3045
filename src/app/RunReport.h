// The JSON object `--report` prints on exit: the global state, the run's
// timing and what every ReportSource in the scene adds.
#pragma once

#include <cstdint>
#include <string>

namespace taxi {

class Runtime;

struct RunFigures {
    std::uint64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    /// A replay's result, written as the "replay" object when `replayed`.
    bool replayed = false;
    bool replayFinished = false;
    std::string replayProblem;  ///< empty when it ran
    std::int64_t replayScore = 0;
    std::int64_t replayClaimed = 0;
    std::uint64_t replayFrames = 0;
    std::uint32_t replayRounds = 0;
};

std::string buildRunReport(const Runtime& runtime, const RunFigures& figures);

}  // namespace taxi
