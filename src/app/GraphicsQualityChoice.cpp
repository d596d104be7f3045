/*
 * Resolves the quality in the constructor in the order forced, stored, measured; the first two
 * leave `measuring_` false and `beginFrame` idle. While measuring, `beginFrame` feeds the time
 * between its calls to the probe and acts on the verdict, until `settle` stores the level and ends
 * it.
 */
#include "app/GraphicsQualityChoice.h"

#include <algorithm>

#include "platform/settings/SettingsStore.h"

namespace taxi {

QualityProbe::Verdict QualityProbe::addFrame(double seconds) {
    // Negative during warm-up: the 61st call stores sample 0 and the 180th gives the verdict.
    // After that the caller must stop or call `restart`, or the index would leave the array.
    const int index = seen_++ - kSkippedFrames;
    if (index < 0) return Verdict::Measuring;
    samples_[index] = seconds;
    if (index + 1 < kMeasuredFrames) return Verdict::Measuring;
    double* mid = samples_ + kMeasuredFrames / 2;
    // Finds the median without a full sort, so a few long stalls don't force a lower level. It
    // reorders the samples, which a restart overwrites anyway.
    std::nth_element(samples_, mid, samples_ + kMeasuredFrames);
    return *mid > kSlowFrameSeconds ? Verdict::StepDown : Verdict::Holds;
}

void QualityProbe::restart() { seen_ = 0; }

GraphicsQualityChoice::GraphicsQualityChoice(SettingsStore& settings, QualitySettings& quality,
                                             std::optional<GraphicsQuality> forced, bool measure)
    : settings_(settings), quality_(quality) {
    if (forced) {
        quality_.setQuality(*forced);
        return;
    }
    if (const auto stored = parseQuality(settings_.getString(kKey))) {
        quality_.setQuality(*stored);
        return;
    }
    quality_.setQuality(GraphicsQuality::Medium);
    measuring_ = measure;
}

void GraphicsQualityChoice::beginFrame(Runtime&) {
    if (!measuring_) return;
    const auto now = std::chrono::steady_clock::now();
    const auto previous = last_;
    last_ = now;
    // The first frame has no predecessor to measure from.
    if (!previous) return;
    switch (probe_.addFrame(std::chrono::duration<double>(now - *previous).count())) {
        case QualityProbe::Verdict::Measuring:
            return;
        case QualityProbe::Verdict::Holds:
            return settle();
        case QualityProbe::Verdict::StepDown:
            if (quality_.quality() == GraphicsQuality::Low) return settle();
            quality_.setQuality(quality_.quality() == GraphicsQuality::High ? GraphicsQuality::Medium
                                                                            : GraphicsQuality::Low);
            // The new level gets its own warm-up and samples, so frames drawn at the old one don't
            // count against it.
            probe_.restart();
            return;
    }
}

void GraphicsQualityChoice::settle() {
    measuring_ = false;
    (void)settings_.setString(kKey, qualityName(quality_.quality()));
}

}  // namespace taxi
