// Animation: named clips of keyframed position, scale and alpha, played on
// the object (a widget, or any scene object for position and scale).
// Position keys are offsets from the object's rest position, scale keys
// multiply its rest scale (both taken when the component starts), alpha keys
// set its widget's alpha. A clip plays once, looped or ping-pong; play()
// restarts it, stop() halts it where it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

enum class ClipWrap { Once, Loop, PingPong };

struct AnimationClip {
    std::string name;
    AnimationCurve x, y, z;  ///< position offsets, UI units (or metres)
    AnimationCurve scale;    ///< uniform scale factor
    AnimationCurve alpha;    ///< widget alpha 0..1
    ClipWrap wrap = ClipWrap::Once;

    /// The last key's time over all curves.
    [[nodiscard]] float length() const;
};

class Animation : public Component {
public:
    void addClip(AnimationClip clip);
    [[nodiscard]] const AnimationClip* clip(std::string_view name) const;
    /// Clip played when the component is enabled (none by default).
    void setPlayAutomatically(std::string_view name) { autoClip_ = name; }

    /// Plays a clip from its start; false for an unknown name.
    bool play(std::string_view name);
    /// Halts whatever plays; the object keeps its current pose.
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_ >= 0; }
    [[nodiscard]] bool isPlaying(std::string_view name) const;
    /// Seconds into the clip playing.
    [[nodiscard]] float clipTime() const { return time_; }

    /// Applies the clip at a time directly (no playing state change).
    void sample(std::string_view name, float t);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void apply(const AnimationClip& clip, float t);

    std::vector<AnimationClip> clips_;
    std::string autoClip_;
    int playing_ = -1;
    float time_ = 0;
    Vec3 restPosition_{0};
    Vec3 restScale_{1};
    bool restTaken_ = false;
};

}  // namespace taxi
