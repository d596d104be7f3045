/*
 * Keeps keyframes sorted by time and evaluates between them with cubic Hermite interpolation. Both
 * constructors feed addKey, so keys may come in any order; the binary search in evaluate depends
 * on the sorting.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>

namespace taxi {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::span<const Keyframe>(keys.begin(), keys.size())) {}

AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) {
    for (const auto& k : keys) addKey(k);
}

// Zero tangents make the curve flat at this key, so two such keys ease in and out: from (0, 0) to
// (1, 1), t = 0.25 gives 0.15625.
int AnimationCurve::addKey(float time, float value) { return addKey(Keyframe{time, value, 0, 0}); }

int AnimationCurve::addKey(const Keyframe& key) {
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    // The early returns leave t strictly between the first and last key, so hi always has a key
    // before it and is never the end.
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time; dt scales them to the segment's 0..1 range.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace taxi
