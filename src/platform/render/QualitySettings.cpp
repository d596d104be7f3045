#include "platform/render/QualitySettings.h"

namespace taxi {

RenderFeatures renderFeaturesFor(GraphicsQuality quality) {
    switch (quality) {
        // Software GL shades every sample, so medium smooths edges in one
        // post pass and leaves multisampling to high.
        // Low is the weak phones' path: no shadows, sun and ambient only.
        case GraphicsQuality::Low:
            return {0, false, 0, 0, false, true, 0, 1, 1, false};
        // Medium's shadow map is a quarter of high's: a quarter of the memory and
        // of the depth pass, slightly blunter shadow edges.
        case GraphicsQuality::Medium:
            return {0, true, 1024, 45, false, false, 4, 4, 1, true};
        case GraphicsQuality::High:
            // No anisotropic taps on software GL: they cost it seconds a frame.
            return {4, false, 2048, 70, true, false, 8, 8, 1, true};
    }
    return {};
}

std::string_view qualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low:
            return "low";
        case GraphicsQuality::Medium:
            return "medium";
        case GraphicsQuality::High:
            return "high";
    }
    return "medium";
}

std::optional<GraphicsQuality> parseQuality(std::string_view name) {
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (name == qualityName(q)) return q;
    return std::nullopt;
}

GraphicsQuality QualitySettings::quality() const {
    if (level_ <= 1) return GraphicsQuality::Low;
    if (level_ <= 3) return GraphicsQuality::Medium;
    return GraphicsQuality::High;
}

void QualitySettings::setQuality(GraphicsQuality quality) {
    // Image effects run above level 2: at high quality only.
    setLevel(quality == GraphicsQuality::Low ? 0 : quality == GraphicsQuality::Medium ? 2 : 5);
}

}  // namespace taxi
