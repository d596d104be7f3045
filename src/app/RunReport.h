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
};

std::string buildRunReport(const Runtime& runtime, const RunFigures& figures);

}  // namespace taxi
