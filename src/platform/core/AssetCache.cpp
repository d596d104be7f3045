#include "platform/core/AssetCache.h"

#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace taxi {

namespace {

constexpr char kMagic[8] = {'T', 'A', 'X', 'I', 'A', 'R', 'T', '1'};
// Larger files are not ours: nothing generated comes near this.
constexpr std::uintmax_t kMaxFile = 256u << 20;

// FNV-1a over 64-bit words (then the tail bytes): a megabyte in well under a millisecond.
std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    return fnv1a(bytes.subspan(i), h);
}

struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

}  // namespace

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t seed) {
    return fnv1a(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), seed);
}

void ByteWriter::putString(std::string_view s) {
    put<std::uint32_t>(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

bool ByteReader::getString(std::string& s) {
    std::uint32_t n = 0;
    if (!get(n) || bytes_.size() - at_ < n) return ok_ = false;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
}

AssetCache::AssetCache(std::filesystem::path folder, std::uint64_t key, Log& log)
    : folder_(std::move(folder)), key_(key), log_(log) {}

std::filesystem::path AssetCache::fileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".bin");
}

std::optional<std::vector<std::uint8_t>> AssetCache::load(std::string_view name) const {
    const auto path = fileOf(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec || length < sizeof(Header) || length > kMaxFile) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key_ || h.size != length - sizeof(Header))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(h.size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    if (checksum(bytes) != h.checksum) return std::nullopt;
    return bytes;
}

void AssetCache::store(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto path = fileOf(name);
    auto temporary = path;
    temporary += ".tmp";
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key_;
    h.size = bytes.size();
    h.checksum = checksum(bytes);
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        ok = out.write(reinterpret_cast<const char*>(&h), sizeof h) &&
             out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        ok = ok && !out.fail();
    }
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        if (!failureLogged_) {
            failureLogged_ = true;
            log_.print("art cache: cannot write ", path.string(), "; generated art is made again next start");
        }
    }
}

}  // namespace taxi
