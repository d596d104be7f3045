#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/Time.h"

namespace taxi {

void AudioSource::awake() {
    if (playOnAwake_) play();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = time().realtimeSinceStartup();
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float /*volumeScale*/) {
    (void)clip;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop_ || !clip_) return playing_ && (loop_ || clip_ != nullptr);
    const double length = clip_->length() / std::fabs(pitch_ == 0 ? 1.0f : pitch_);
    return time().realtimeSinceStartup() - startedAt_ < length;
}

}  // namespace taxi
