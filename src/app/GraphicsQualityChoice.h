// GraphicsQualityChoice: sets the graphics quality at start-up and keeps it.
// A quality named on the command line holds for the run; otherwise the stored
// choice holds; without one, a windowed run starts at medium and steps down
// while its frames are too slow, then stores where it settled. Headless runs
// keep medium and store nothing: their frames are not paced.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/core/Service.h"
#include "platform/render/QualitySettings.h"

namespace taxi {

class SettingsStore;

/// The measuring rule, apart from the clock: frame times in, a verdict out.
class QualityProbe {
public:
    static constexpr int kSkippedFrames = 60;  ///< loading and first uploads
    static constexpr int kMeasuredFrames = 120;
    static constexpr double kSlowFrameSeconds = 1.0 / 50;  ///< slower than 50 fps on the median: step down

    enum class Verdict { Measuring, Holds, StepDown };

    /// Feeds one frame's wall time in seconds.
    Verdict addFrame(double seconds);
    /// Starts over (after a step down).
    void restart();

private:
    int seen_ = 0;
    double samples_[kMeasuredFrames] = {};
};

class GraphicsQualityChoice : public Service {
public:
    /// The stored setting that keeps the choice ("low", "medium", "high").
    static constexpr std::string_view kKey = "graphicsQuality";

    /// The store and quality must outlive this service.
    GraphicsQualityChoice(SettingsStore& settings, QualitySettings& quality, std::optional<GraphicsQuality> forced,
                          bool measure);

    void beginFrame(Runtime& runtime) override;

    /// True while frames are still being measured.
    [[nodiscard]] bool measuring() const { return measuring_; }

private:
    void settle();
    SettingsStore& settings_;
    QualitySettings& quality_;
    QualityProbe probe_;
    bool measuring_ = false;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace taxi
