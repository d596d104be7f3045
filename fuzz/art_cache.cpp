// The art cache as found on disk: the bytes as a whole cache file, opened
// as the game opens it, and as an entry's contents handed to each reader of
// entries (pictures, sounds, the sprite atlas, the baked font). The file
// lives in a scratch folder, in memory (/dev/shm) where there is one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "common/Log.h"
#include "content/ArtCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/AssetCache.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch("art");
    const std::span bytes(data, size);

    // As a cache file: the key is the one its header names, so the reader
    // goes on to the size and the checksum.
    std::uint64_t key = 0;
    if (size >= 16) std::memcpy(&key, data + 8, sizeof key);
    std::error_code ec;
    fs::create_directories(scratch.dir, ec);
    std::ofstream(scratch.dir / "entry.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    taxi::Log log;
    log.setSink([](std::string_view) {});
    const taxi::AssetCache cache(scratch.dir, key, log);
    if (const auto loaded = cache.load("entry"))
        if (loaded->bytes().size() + 32 != size) __builtin_trap();

    // As an entry's contents.
    if (const auto picture = taxi::imageFromEntry(bytes))
        if (picture->pixels().size() !=
            static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()))
            __builtin_trap();
    if (const auto clip = taxi::clipFromEntry(bytes))
        if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) __builtin_trap();
    if (const auto atlas = taxi::SpriteAtlas::fromBytes(bytes)) (void)atlas->names();
    (void)taxi::Font::isBakedEntry(bytes);
    return 0;
}
