/*
 * Keeps the play state by the real-time clock and forwards the sound to the audio device if there
 * is one. isPlaying() works from the start time and clip length alone, so it gives the same answer
 * without a device.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace taxi {

namespace {
// The floor keeps the divisions below away from zero: pitch 0 counts as 0.001, and -2 as 2.
float speed(float pitch) { return std::fabs(pitch) < 1e-3f ? 1e-3f : std::fabs(pitch); }
}  // namespace

void AudioSource::awake() {
    if (playOnAwake_) play();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = time().realtimeSinceStartup();
    if (auto* d = runtime().service<AudioDevice>()) d->play(*this);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (auto* d = runtime().service<AudioDevice>()) d->playOneShot(*this, clip, volumeScale);
}

void AudioSource::stop() {
    playing_ = false;
    if (auto* d = runtime().service<AudioDevice>()) d->stop(*this);
}

void AudioSource::setPitch(float p) {
    if (playing_ && !loop_ && clip_) {
        // Keep the part already heard: re-base the start so the rest plays at the new speed.
        const double now = time().realtimeSinceStartup();
        const double heard = (now - startedAt_) * speed(pitch_);
        // After 2 s heard at pitch 1, a change to 2 sets the start 1 s back; a 10 s clip now lasts
        // 5 s, leaving 4.
        startedAt_ = now - heard / speed(p);
    }
    pitch_ = p;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop_) return true;
    if (!clip_) return false;
    const double length = clip_->length() / speed(pitch_);
    return time().realtimeSinceStartup() - startedAt_ < length;
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    if (auto* d = runtime().service<AudioDevice>()) d->release(*this);
}

}  // namespace taxi
