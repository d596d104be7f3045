/*
 * Builds mono clips by sampling a function of time. The tone and noise makers each hand generate a
 * small function: one multiplies an oscillator by an envelope, the other filters a seeded random
 * sequence. generate calls it once per sample in time order, which noise relies on because each
 * call advances its state.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace taxi::synth {

std::shared_ptr<AudioClip> generate(std::string name, float seconds, const std::function<float(float)>& fn, int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = 1;
    const auto n = static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Clamped before scaling, since a value beyond -1..1 would not fit 16 bits.
        const float v = std::clamp(fn(static_cast<float>(i) / static_cast<float>(rate)), -1.0f, 1.0f);
        clip->samples[i] = static_cast<std::int16_t>(v * 32767.0f);
    }
    return clip;
}

float oscillator(Wave wave, float phase) {
    // Keeps only the fraction, so time multiplied by frequency can be passed straight in; -0.25
    // becomes 0.75.
    phase -= std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(phase * 6.28318530718f);
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return phase * 2 - 1;
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back: 0.75 gives 0.
            return phase < 0.5f ? phase * 4 - 1 : 3 - phase * 4;
    }
    return 0;
}

float envelope(float t, float length, float attack, float release) {
    if (t < 0 || t > length) return 0;
    float e = 1;
    if (attack > 0 && t < attack) e = t / attack;
    // Where attack and release overlap, the lower ramp wins.
    if (release > 0 && t > length - release) e = std::min(e, (length - t) / release);
    return e;
}

std::shared_ptr<AudioClip> tone(std::string name, float frequency, float seconds, Wave wave, float volume) {
    return generate(std::move(name), seconds, [=](float t) {
        return oscillator(wave, t * frequency) * volume * envelope(t, seconds, 0.005f, std::min(0.05f, seconds * 0.5f));
    });
}

std::shared_ptr<AudioClip> noise(std::string name, float seconds, float volume, float lowpass, std::uint32_t seed) {
    // Xorshift never leaves a zero state, so seed 0 is replaced by 1 to keep the sequence moving.
    std::uint32_t state = seed ? seed : 1;
    float last = 0;
    const float a = std::clamp(lowpass, 0.0f, 0.999f);
    // Low-passing takes loudness away; make up for most of it.
    const float gain = volume * (1 + a * 3);
    return generate(std::move(name), seconds, [=](float) mutable {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        last = last * a + white * (1 - a);
        return last * gain;
    });
}

}  // namespace taxi::synth
