#include "content/GameSounds.h"

#include <cmath>
#include <string>

#include "content/ArtCache.h"
#include "platform/audio/Synth.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Runtime.h"

namespace taxi {

namespace {

constexpr float kTau = 6.2831853f;

// A low, rough engine note; one second holds whole periods of every part, so
// the loop has no click.
std::shared_ptr<AudioClip> engine() {
    return synth::generate("engine", 1.0f, [](float t) {
        const float f = 48;
        float s = 0.5f * synth::oscillator(synth::Wave::Saw, std::fmod(f * t, 1.0f));
        s += 0.3f * std::sin(kTau * 2 * f * t) + 0.18f * std::sin(kTau * 3 * f * t + 0.7f);
        s *= 0.75f + 0.25f * std::sin(kTau * 8 * t);  // the firing throb
        return 0.45f * s;
    });
}

// Tyre squeal: a wavering high tone over hiss.
std::shared_ptr<AudioClip> skid() {
    auto hiss = synth::noise("skid_noise", 1.0f, 1.0f, 0.3f, 7);
    return synth::generate("skid", 1.0f, [hiss](float t) {
        const auto i = static_cast<std::size_t>(t * synth::kRate) % hiss->samples.size();
        const float n = static_cast<float>(hiss->samples[i]) / 32767.0f;
        const float squeal = std::sin(kTau * (900 * t + 6 * std::sin(kTau * 5 * t)));
        return 0.25f * n + 0.35f * squeal;
    });
}

// A short thump: a falling low tone with a click.
std::shared_ptr<AudioClip> knock(const char* name, float pitch, float length, std::uint32_t seed) {
    auto crunch = synth::noise(std::string(name) + "_noise", length, 1.0f, 0.6f, seed);
    return synth::generate(name, length, [=](float t) {
        const auto i = std::min(static_cast<std::size_t>(t * synth::kRate), crunch->samples.size() - 1);
        const float n = static_cast<float>(crunch->samples[i]) / 32767.0f;
        const float body = std::sin(kTau * pitch * t * (1.0f - 0.5f * t / length));
        return synth::envelope(t, length, 0.002f, length * 0.8f) * (0.6f * body + 0.5f * n);
    });
}

// A light impact: a hollow panel knock with a plastic click.
std::shared_ptr<AudioClip> lightCrash() {
    constexpr float kLength = 0.32f;
    auto grit = synth::noise("crash_light_noise", kLength, 1.0f, 0.35f, 31);
    return synth::generate("crash_light", kLength, [grit](float t) {
        const auto i = std::min(static_cast<std::size_t>(t * synth::kRate), grit->samples.size() - 1);
        const float n = static_cast<float>(grit->samples[i]) / 32767.0f;
        const float thump = std::exp(-t * 22) * std::sin(kTau * 95 * t * (1.0f - 0.6f * t));
        const float panel = std::exp(-t * 14) * (std::sin(kTau * 240 * t) + 0.5f * std::sin(kTau * 371 * t));
        const float click = std::exp(-t * 90) * n;
        return synth::envelope(t, kLength, 0.001f, 0.2f) * (0.7f * thump + 0.25f * panel + 0.6f * click);
    });
}

// A heavy impact: a deep thud, crumpling metal in bursts, a ringing panel
// and glass that tinkles down after it.
std::shared_ptr<AudioClip> heavyCrash() {
    constexpr float kLength = 1.1f;
    auto crumple = synth::noise("crash_heavy_noise", kLength, 1.0f, 0.55f, 41);
    auto glass = synth::noise("crash_heavy_glass", kLength, 1.0f, 0.0f, 43);
    return synth::generate("crash_heavy", kLength, [crumple, glass](float t) {
        const auto i = std::min(static_cast<std::size_t>(t * synth::kRate), crumple->samples.size() - 1);
        const float n = static_cast<float>(crumple->samples[i]) / 32767.0f;
        const float g = static_cast<float>(glass->samples[i]) / 32767.0f;
        const float thud = std::exp(-t * 9) * std::sin(kTau * 48 * t * (1.0f - 0.4f * t));
        // The crumple: noise chopped into a few fading bursts.
        const float bursts = 0.55f + 0.45f * std::sin(kTau * 23 * t + 2 * std::sin(kTau * 7 * t));
        const float crunch = std::exp(-t * 5) * bursts * n;
        const float ring = std::exp(-t * 6) * (0.5f * std::sin(kTau * 410 * t) + 0.35f * std::sin(kTau * 1130 * t) +
                                               0.2f * std::sin(kTau * 1870 * t));
        // Glass: bright pings in the hiss, late and quiet.
        const float late = t > 0.12f ? std::exp(-(t - 0.12f) * 4) : 0.0f;
        const float tinkle =
            late * g * (0.5f + 0.5f * std::sin(kTau * 3900 * t)) * (std::sin(kTau * 11 * t) > 0.6f ? 1.0f : 0.2f);
        return synth::envelope(t, kLength, 0.001f, 0.5f) *
               (0.75f * thud + 0.7f * crunch + 0.22f * ring + 0.25f * tinkle);
    });
}

// Eight bars of a relaxed city groove: bass, chords and a little lead.
std::shared_ptr<AudioClip> music() {
    constexpr float kBeat = 0.5f;  // 120 beats per minute
    // Chord roots per bar (semitones above A2) and their thirds.
    static const int roots[8] = {0, 0, 5, 5, 7, 7, 3, 7};
    static const int thirds[8] = {3, 3, 4, 4, 4, 4, 4, 4};
    static const int lead[16] = {12, 15, 19, 15, 17, 21, 24, 21, 19, 22, 26, 22, 15, 19, 22, 19};
    const auto hz = [](float semis) { return 110.0f * std::pow(2.0f, semis / 12.0f); };
    return synth::generate("music", 16.0f, [=](float t) {
        const int bar = static_cast<int>(t / (4 * kBeat)) % 8;
        const float inBeat = std::fmod(t, kBeat);
        const float inBar = std::fmod(t, 4 * kBeat);
        const float root = static_cast<float>(roots[bar]);
        // Bass on every beat.
        const float bassEnv = std::exp(-inBeat * 6);
        const float bass = bassEnv * synth::oscillator(synth::Wave::Triangle, std::fmod(hz(root - 12) * t, 1.0f));
        // A soft chord pad across the bar.
        const float pad = std::sin(kTau * hz(root) * t) + std::sin(kTau * hz(root + thirds[bar]) * t) +
                          std::sin(kTau * hz(root + 7) * t);
        const float padEnv = 0.6f + 0.4f * std::sin(kTau * inBar / (8 * kBeat));
        // The lead: one note every half bar.
        const int step = static_cast<int>(t / (2 * kBeat)) % 16;
        const float inNote = std::fmod(t, 2 * kBeat);
        const float leadEnv = std::exp(-inNote * 2.5f) * std::min(1.0f, inNote * 40);
        const float leadTone =
            synth::oscillator(synth::Wave::Square, std::fmod(hz(static_cast<float>(lead[step])) * t, 1.0f));
        // Hi-hat ticks off the beat.
        const float hat = (inBeat > kBeat * 0.5f && inBeat < kBeat * 0.5f + 0.02f)
                              ? 0.15f * std::sin(kTau * 7000 * t) * (1 - (inBeat - kBeat * 0.5f) / 0.02f)
                              : 0.0f;
        return 0.35f * bass + 0.08f * pad * padEnv + 0.08f * leadEnv * leadTone + hat;
    });
}

}  // namespace

void registerGameSounds(Runtime& rt) {
    Resources& res = rt.resources();
    if (res.contains("Sounds/engine")) return;
    AssetCache* cache = rt.service<AssetCache>();
    auto add = [&](const char* name, const std::function<std::shared_ptr<AudioClip>()>& make) {
        res.add<AudioClip>(std::string("Sounds/") + name, cachedClip(cache, name, make));
    };
    add("engine", engine);
    add("skid", skid);
    add("wheel_knock", [] { return knock("wheel_knock", 70, 0.18f, 11); });
    add("crash_light", lightCrash);
    add("crash_heavy", heavyCrash);
    add("music", music);
}

std::shared_ptr<const AudioClip> gameSound(Runtime& rt, const char* path) {
    return rt.resources().load<AudioClip>(path);
}

}  // namespace taxi
