/*
 * Converts between WAV bytes and 16-bit clips. Loading reads the whole file and passes it to
 * decodeWav, which walks the chunks, checks the format and length, and only then allocates and
 * converts the samples. Each failure logs one line and returns a named clip without samples, so
 * callers get a clip object either way. encodeWav writes the 16-bit PCM form that decodeWav reads.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace taxi {

namespace {

// The top byte is widened to unsigned before the shift, because as an int it could reach the sign
// bit.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::shared_ptr<AudioClip> silent(std::string_view name) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::string(name);
    return c;
}

}  // namespace

std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> b, Log& log, std::string_view name) {
    // The RIFF size at offset 4 is not consulted; the walk below is bounded by the real buffer
    // size.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        log.print("sound ", name, ": not a WAV file; the clip stays silent");
        return silent(name);
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // A chunk is a 4-byte tag, a 4-byte size and a body; the loop condition guarantees the first
    // eight bytes are readable.
    for (std::size_t pos = 12; pos + 8 <= b.size();) {
        const std::uint32_t size = u32(b.data() + pos + 4);
        const std::uint8_t* body = b.data() + pos + 8;
        const std::size_t avail = b.size() - pos - 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = u16(body);
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            data = body;
            dataSize = std::min<std::size_t>(size, avail);  // a truncated file keeps what it has
            // The walk ends at the first data chunk, so "fmt " has to come before it; otherwise
            // format is still 0 and the file is refused.
            break;
        }
        // Chunks are padded to even length: a body of 5 bytes advances pos by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool flt = format == 3 && bits == 32;
    // A rate too large for int turns negative in the cast above and is refused here too.
    if (!data || (!pcm && !flt) || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000) {
        log.print("sound ", name, ": unsupported WAV (format ", format, ", ", bits, " bit, ", channels,
                  " channels, ", rate, " Hz); the clip stays silent");
        return silent(name);
    }
    const std::size_t bytesPer = static_cast<std::size_t>(bits / 8);
    // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    const std::size_t count = dataSize / bytesPer / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    // Checked before the resize, so an overlong file costs no sample memory.
    if (count > static_cast<std::size_t>(rate) * static_cast<std::size_t>(channels) * kMaxClipSeconds) {
        log.print("sound ", name, ": longer than ", kMaxClipSeconds, " s, refused");
        return silent(name);
    }
    auto clip = silent(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPer;
        std::int16_t v = 0;
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (bits == 8) v = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        else if (bits == 16) v = static_cast<std::int16_t>(u16(p));
        else {
            float f = 0;
            std::memcpy(&f, p, 4);
            // Only NaN differs from itself; it has to go before the cast to an integer, which is
            // undefined for it.
            if (!(f == f)) f = 0;
            v = static_cast<std::int16_t>(std::max(-1.0f, std::min(1.0f, f)) * 32767.0f);
        }
        clip->samples[i] = v;
    }
    return clip;
}

std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.print("sound ", path.string(), ": cannot open; the clip stays silent");
        return silent(path.stem().string());
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = decodeWav(bytes, log, path.string());
    // Decoding used the full path so that log lines identify the file; the clip itself carries the
    // file name without extension.
    clip->name = path.stem().string();
    return clip;
}

std::vector<std::uint8_t> encodeWav(const AudioClip& clip) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    tag("RIFF");
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(clip.channels));
    put32(static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
    put32(static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
    put16(static_cast<std::uint16_t>(clip.channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (std::int16_t s : clip.samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace taxi
