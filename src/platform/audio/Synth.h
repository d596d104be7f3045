// Synth: clips made from code (tones, noise, envelopes) for the sounds the
// game synthesises at start-up. Deterministic: noise takes a seed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace taxi::synth {

inline constexpr int kRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle };

/// A mono clip of `seconds` from a function of time (seconds) returning -1..1.
std::shared_ptr<AudioClip> generate(std::string name, float seconds, const std::function<float(float t)>& fn,
                                    int rate = kRate);
/// One oscillator sample at phase 0..1.
float oscillator(Wave wave, float phase);
/// Attack-release envelope 0..1 at time t of a sound `length` long.
float envelope(float t, float length, float attack, float release);
/// A tone with a short attack and release; `volume` 0..1.
std::shared_ptr<AudioClip> tone(std::string name, float frequency, float seconds, Wave wave = Wave::Sine,
                                float volume = 0.5f);
/// White noise through a one-pole low-pass (0 keeps all, near 1 rumbles).
std::shared_ptr<AudioClip> noise(std::string name, float seconds, float volume, float lowpass, std::uint32_t seed);

}  // namespace taxi::synth
