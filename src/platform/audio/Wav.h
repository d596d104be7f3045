// WAV files: RIFF PCM (8 or 16 bit) or 32-bit float, mono or stereo, read
// defensively into 16-bit clips. A missing or malformed file gives an empty
// (silent) clip and one log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace taxi {

class Log;

/// The longest clip accepted, in seconds (longer files are refused).
inline constexpr int kMaxClipSeconds = 600;

[[nodiscard]] std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, Log& log, std::string_view name);
[[nodiscard]] std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path, Log& log);
/// Encodes a clip as 16-bit PCM WAV (for tools and tests).
[[nodiscard]] std::vector<std::uint8_t> encodeWav(const AudioClip& clip);

}  // namespace taxi
