/*
 * Plays curve clips on an object's position, scale and alpha. play() selects a clip and shows its
 * start; each update() adds the frame time, turns the total into a clip time by the wrap mode and
 * passes it to apply(). Position and scale curves work from the rest pose taken in awake(), so
 * frames do not add up.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Widget.h"

namespace taxi {

// The curve that ends last decides: x ending at 0.5 and alpha at 0.8 give 0.8. A clip without keys
// gives 0.
float AnimationClip::length() const {
    float len = 0;
    for (const AnimationCurve* c : {&x, &y, &z, &scale, &alpha})
        if (!c->empty()) len = std::max(len, (*c)[c->length() - 1].time);
    return len;
}

void Animation::addClip(AnimationClip clip) {
    for (AnimationClip& c : clips_)
        if (c.name == clip.name) {
            // Replaced in place, so the index in playing_ stays valid.
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::clip(std::string_view name) const {
    for (const AnimationClip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animation::awake() {
    restPosition_ = transform().localPosition();
    restScale_ = transform().localScale();
    restTaken_ = true;
}

void Animation::onEnable() {
    if (!autoClip_.empty()) play(autoClip_);
}

bool Animation::play(std::string_view name) {
    // A clip may be started before awake() has run, and apply() needs the rest pose.
    if (!restTaken_) awake();
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            apply(clips_[i], 0);
            return true;
        }
    return false;
}

void Animation::stop() { playing_ = -1; }

bool Animation::isPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)].name == name;
}

void Animation::sample(std::string_view name, float t) {
    if (const AnimationClip* c = clip(name)) apply(*c, t);
}

void Animation::update() {
    if (playing_ < 0) return;
    const AnimationClip& c = clips_[static_cast<std::size_t>(playing_)];
    time_ += Component::time().deltaTime();
    const float len = c.length();
    float t = time_;
    switch (c.wrap) {
        case ClipWrap::Once:
            if (time_ >= len) {
                // A frame can overshoot the end, so the last pose is set exactly: with len 1 and
                // time_ 1.02, the curves are read at 1.
                apply(c, len);
                playing_ = -1;
                return;
            }
            break;
        case ClipWrap::Loop:
            t = len > 0 ? math::repeat(time_, len) : 0;
            break;
        case ClipWrap::PingPong:
            t = len > 0 ? math::pingPong(time_, len) : 0;
            break;
    }
    apply(c, t);
}

void Animation::apply(const AnimationClip& c, float t) {
    if (!c.x.empty() || !c.y.empty() || !c.z.empty()) {
        // An axis without a curve returns to rest, while a clip with no position curve leaves the
        // position alone.
        const Vec3 offset(c.x.empty() ? 0 : c.x.evaluate(t), c.y.empty() ? 0 : c.y.evaluate(t),
                          c.z.empty() ? 0 : c.z.evaluate(t));
        transform().setLocalPosition(restPosition_ + offset);
    }
    if (!c.scale.empty()) transform().setLocalScale(restScale_ * c.scale.evaluate(t));
    if (!c.alpha.empty())
        if (auto* w = gameObject().getComponent<Widget>()) w->setAlpha(c.alpha.evaluate(t));
}

}  // namespace taxi
