/*
 * Passes the global volume to and from the runtime's audio device, and tells the device which
 * listener to follow.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Runtime.h"

namespace taxi {

float AudioListener::volume(const Runtime& runtime) {
    const auto* d = runtime.service<AudioDevice>();
    return d ? d->listenerVolume() : 1.0f;
}

void AudioListener::setVolume(Runtime& runtime, float v) {
    if (auto* d = runtime.service<AudioDevice>()) d->setListenerVolume(v);
}

void AudioListener::onEnable() {
    // The most recently enabled listener hears.
    if (auto* d = runtime().service<AudioDevice>()) d->setListener(this);
}

void AudioListener::onDisable() {
    // Clears only its own entry: if A is enabled, then B, disabling A leaves B in charge.
    if (auto* d = runtime().service<AudioDevice>(); d && d->listener() == this) d->setListener(nullptr);
}

}  // namespace taxi
