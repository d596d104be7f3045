// QualitySettings: the graphics quality, as a runtime service. The engine's
// level runs 0 (fastest) to 5 (best); players pick one of three named
// qualities, which set the level and what the renderer draws. Components
// that switch costly effects read the level; without the service they assume
// the default.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Service.h"

namespace taxi {

enum class GraphicsQuality { Low, Medium, High };

/// What the renderer draws at a quality.
struct RenderFeatures {
    int msaaSamples = 0;         ///< samples of the scene target; 0: not multisampled
    bool edgeSmoothing = false;  ///< a post pass that softens edges, when not multisampled
    int shadowMapSize = 0;       ///< texels a side of the sun's shadow map; 0: no shadows
    float shadowRange = 0;       ///< metres around the view the shadow map covers (half a side)
    bool softShadows = false;    ///< four filtered taps per pixel instead of one
    bool fastShading = false;    ///< sun and ambient only: no highlights, sky reflections or lamps
    int lamps = 0;               ///< point and spot lights near the view that light the scene
    float anisotropy = 1;        ///< most anisotropic filtering of world textures (1: none)
    /// The same on a software rasteriser, where each extra tap costs CPU time.
    float softwareAnisotropy = 1;
    bool trilinear = false;  ///< blends between mip levels rather than picking the nearest
};

/// The features of each quality.
[[nodiscard]] RenderFeatures renderFeaturesFor(GraphicsQuality quality);
/// "low", "medium", "high".
[[nodiscard]] std::string_view qualityName(GraphicsQuality quality);
/// The quality of a name as qualityName writes it; nothing for other text.
[[nodiscard]] std::optional<GraphicsQuality> parseQuality(std::string_view name);

class QualitySettings : public Service {
public:
    static constexpr int kLowest = 0, kHighest = 5;
    static constexpr int kDefaultLevel = 3;

    [[nodiscard]] int level() const { return level_; }
    /// Clamped to kLowest..kHighest.
    void setLevel(int level) { level_ = level < kLowest ? kLowest : (level > kHighest ? kHighest : level); }

    /// Levels 0-1 are low, 2-3 medium, 4-5 high.
    [[nodiscard]] GraphicsQuality quality() const;
    /// Sets the level that stands for the quality: 0, 2 or 5.
    void setQuality(GraphicsQuality quality);
    [[nodiscard]] RenderFeatures features() const { return renderFeaturesFor(quality()); }

private:
    int level_ = kDefaultLevel;
};

}  // namespace taxi
