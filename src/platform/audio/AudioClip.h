// AudioClip: sound samples in memory (16-bit PCM, mono or stereo).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taxi {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved

    /// Length in seconds.
    [[nodiscard]] float length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
                   : 0.0f;
    }
};

}  // namespace taxi
