// AnimationCurve: a keyframed curve. Between keys the value follows the cubic
// Hermite segment of the two keys' values and tangents; outside the first and
// last key it stays at that key's value.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace taxi {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::span<const Keyframe> keys);

    /// Value at time t; 0 for a curve without keys.
    [[nodiscard]] float evaluate(float t) const;

    /// Inserts a key in time order (tangents 0); returns its index.
    int addKey(float time, float value);
    int addKey(const Keyframe& key);

    [[nodiscard]] std::span<const Keyframe> keys() const { return keys_; }
    [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }
    [[nodiscard]] bool empty() const { return keys_.empty(); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace taxi
