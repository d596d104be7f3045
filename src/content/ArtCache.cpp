/*
 * Looks up generated art by name and falls back to the generator. Each lookup puts a prefix for
 * its kind before the name, tries to load and parse that entry, and on any miss calls make() and
 * stores the result. Without a cache, make() runs on every call.
 */
#include "content/ArtCache.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetCache.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi {

namespace {

// About ten minutes of stereo at 48 kHz: more is not a clip of ours.
constexpr std::uint64_t kMaxSamples = 60ull * 10 * 48000 * 2;

// The order of the fields is the format: clipFromEntry reads name, rate, channels and samples in
// the same order, so change both together.
std::vector<std::uint8_t> clipBytes(const AudioClip& clip) {
    ByteWriter w;
    w.putString(clip.name);
    w.put<std::int32_t>(clip.sampleRate);
    w.put<std::int32_t>(clip.channels);
    w.putArray(std::span<const std::int16_t>(clip.samples));
    return std::move(w.bytes());
}

}  // namespace

std::shared_ptr<AudioClip> clipFromEntry(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    auto clip = std::make_shared<AudioClip>();
    std::int32_t rate = 0, channels = 0;
    // The reads run left to right and stop at the first failure; done() then refuses leftover
    // bytes. The ranges come last, when rate and channels have been read.
    if (!r.getString(clip->name) || !r.get(rate) || !r.get(channels) || !r.getArray(clip->samples, kMaxSamples) ||
        !r.done() || rate <= 0 || rate > 192000 || channels < 1 || channels > 2)
        return nullptr;
    clip->sampleRate = rate;
    clip->channels = channels;
    return clip;
}

std::optional<Image> imageFromEntry(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    Image picture;
    if (!Image::read(r, picture) || !r.done()) return std::nullopt;
    return picture;
}

std::uint64_t artGeneratorsKey() { return TAXI_ART_KEY; }

std::shared_ptr<AudioClip> cachedClip(AssetCache* cache, std::string_view name,
                                      const std::function<std::shared_ptr<AudioClip>()>& make) {
    const std::string entry = "sound-" + std::string(name);
    // No cache, no entry and an entry that does not parse all end at make(), whose clip is then
    // stored under the same name. A null clip is returned but not stored.
    if (cache)
        if (auto bytes = cache->load(entry))
            if (auto clip = clipFromEntry(*bytes)) return clip;
    auto clip = make();
    if (cache && clip) cache->store(entry, clipBytes(*clip));
    return clip;
}

Image cachedImage(AssetCache* cache, std::string_view name, const std::function<Image()>& make) {
    const std::string entry = "image-" + std::string(name);
    if (cache)
        if (auto bytes = cache->load(entry))
            if (auto picture = imageFromEntry(*bytes)) return std::move(*picture);
    // An Image has no null state to test here, so whatever make() returns is stored.
    Image picture = make();
    if (cache) {
        ByteWriter w;
        picture.write(w);
        cache->store(entry, w.bytes());
    }
    return picture;
}

std::shared_ptr<SpriteAtlas> cachedAtlas(AssetCache* cache, std::string_view name,
                                         const std::function<std::shared_ptr<SpriteAtlas>()>& make) {
    const std::string entry = "atlas-" + std::string(name);
    if (cache)
        if (auto bytes = cache->load(entry))
            if (auto atlas = SpriteAtlas::fromBytes(*bytes)) return atlas;
    auto atlas = make();
    if (cache && atlas) cache->store(entry, atlas->toBytes());
    return atlas;
}

}  // namespace taxi
