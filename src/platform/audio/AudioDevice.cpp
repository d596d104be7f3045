/*
 * Plays AudioSource components through OpenAL, or does nothing when no context could be started. A
 * source's main clip runs on a voice it keeps until release, while one-shots share a fixed pool
 * taken in turn. Both get their samples from one buffer cache keyed by clip address, and render
 * pushes settings and poses to AL each frame. Voices hold plain pointers to their components, so a
 * component must be released before it is destroyed.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "common/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

AudioDevice::AudioDevice(Log& log, bool open) : log_(log) {
    voices_.reserve(64);
    buffers_.reserve(64);
    if (!open) return;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log_.print("audio: no audio device; the game runs silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log_.print("audio: cannot start the audio device; the game runs silent");
        return;
    }
    // Stored only once the context is current: a non-null context_ tells the other methods that AL
    // calls can be made.
    device_ = device;
    context_ = context;
    alDopplerFactor(0);
    // Full gain up to the reference distance, then falling: with a reference of 1 and AL's default
    // rolloff, a source 4 away plays at 1 / (1 + 3) = 0.25. Beyond the maximum distance it falls
    // no further.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    oneShots_.resize(kOneShotVoices);
    for (OneShot& o : oneShots_) alGenSources(1, &o.source);
}

AudioDevice::~AudioDevice() {
    if (!context_) return;
    // Sources go before buffers, because AL refuses to delete a buffer still attached to a source.
    // These calls need the context, so it is destroyed after them and the device closes last.
    for (const OneShot& o : oneShots_) alDeleteSources(1, &o.source);
    for (const Voice& v : voices_) alDeleteSources(1, &v.source);
    for (const Buffer& b : buffers_) alDeleteBuffers(1, &b.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioDevice::setListenerVolume(float v) {
    listenerVolume_ = math::clamp01(v);
    if (context_) alListenerf(AL_GAIN, listenerVolume_);
}

// Returns the AL buffer with the clip's samples, uploading them on first use. 0, AL's null buffer,
// means nothing playable: no clip, no samples, a bad rate, or neither mono nor stereo.
unsigned AudioDevice::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || (clip->channels != 1 && clip->channels != 2))
        return 0;
    for (Buffer& b : buffers_)
        if (b.key == clip.get()) {
            if (!b.clip.expired()) return b.name;
            // The address was reused by a new clip: refill.
            b.clip = clip;
            alBufferData(b.name, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                         static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
            return b.name;
        }
    // Clips that are gone free their buffers (none of them is attached any more).
    std::erase_if(buffers_, [](const Buffer& b) {
        if (!b.clip.expired()) return false;
        alDeleteBuffers(1, &b.name);
        return true;
    });
    Buffer b;
    b.clip = clip;
    b.key = clip.get();
    alGenBuffers(1, &b.name);
    alBufferData(b.name, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
    buffers_.push_back(b);
    return b.name;
}

// Finds the source's voice, making one only when asked and a context exists. The pointer is good
// only until voices_ next grows or shrinks.
AudioDevice::Voice* AudioDevice::voiceFor(AudioSource& source, bool create) {
    for (Voice& v : voices_)
        if (v.owner == &source) return &v;
    if (!create || !context_) return nullptr;
    Voice v;
    v.owner = &source;
    alGenSources(1, &v.source);
    voices_.push_back(v);
    return &voices_.back();
}

void AudioDevice::sync(const AudioSource& s, unsigned source, float volumeScale) {
    alSourcef(source, AL_GAIN, s.mute() ? 0.0f : s.volume() * volumeScale);
    // A pitch of 0 or below plays at 0.01, and one above 4 plays at 4.
    alSourcef(source, AL_PITCH, std::clamp(s.pitch(), 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, s.loop() ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance()));
    alSourcef(source, AL_MAX_DISTANCE, std::max(s.minDistance(), s.maxDistance()));
    // A mostly 2D source plays at the listener; a mostly 3D one where its object is.
    if (s.spatialBlend() < 0.5f) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        const Vec3 p = s.transform().position();
        // AL is right-handed: mirror z.
        alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
    }
}

void AudioDevice::play(AudioSource& source) {
    if (!context_) return;
    const unsigned buffer = bufferFor(source.clip());
    // An unplayable clip creates no voice, but an existing one is still stopped and loses its old
    // buffer.
    Voice* v = voiceFor(source, buffer != 0);
    if (!v) return;
    // AL rejects a buffer change on a playing source, so the stop comes first; it also makes the
    // same clip start again from its beginning.
    alSourceStop(v->source);
    if (v->bound != source.clip().get() || buffer == 0) {
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        v->bound = buffer ? source.clip().get() : nullptr;
    }
    if (!buffer) return;
    sync(source, v->source, 1);
    alSourcePlay(v->source);
}

void AudioDevice::stop(AudioSource& source) {
    if (Voice* v = voiceFor(source, false)) alSourceStop(v->source);
}

void AudioDevice::playOneShot(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!context_ || oneShots_.empty()) return;
    const unsigned buffer = bufferFor(clip);
    if (!buffer) return;
    // Round robin: the oldest one-shot gives way when all are busy.
    OneShot& o = oneShots_[static_cast<std::size_t>(nextOneShot_)];
    nextOneShot_ = (nextOneShot_ + 1) % kOneShotVoices;
    alSourceStop(o.source);
    alSourcei(o.source, AL_BUFFER, static_cast<ALint>(buffer));
    sync(source, o.source, volumeScale);
    // Must follow sync, which copies the component's loop flag; a looping one-shot would sound
    // until its turn in the pool came round again.
    alSourcei(o.source, AL_LOOPING, AL_FALSE);
    o.owner = &source;
    alSourcePlay(o.source);
}

void AudioDevice::release(AudioSource& source) {
    // One-shots sound on to their end; clearing the owner keeps render from following a component
    // that is gone.
    for (OneShot& o : oneShots_)
        if (o.owner == &source) o.owner = nullptr;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &source; });
    if (it == voices_.end()) return;
    if (context_) {
        alSourceStop(it->source);
        alDeleteSources(1, &it->source);
    }
    *it = voices_.back();
    voices_.pop_back();
}

void AudioDevice::render(Runtime&) {
    if (!context_) return;
    if (listener_ && listener_->isActiveAndEnabled()) {
        const Transform& t = listener_->transform();
        const Vec3 p = t.position(), f = t.forward(), u = t.up();
        // Mirrored in z like the source positions: a listener at z = 5 goes to AL as z = -5, and
        // both direction vectors flip the same way.
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        const float orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (const Voice& v : voices_) sync(*v.owner, v.source, 1);
    // One-shots follow position only: their volume scale is not stored, so a full sync here would
    // lose it.
    for (const OneShot& o : oneShots_)
        if (o.owner && o.owner->spatialBlend() >= 0.5f) {
            const Vec3 p = o.owner->transform().position();
            alSource3f(o.source, AL_POSITION, p.x, p.y, -p.z);
        }
}

}  // namespace taxi
