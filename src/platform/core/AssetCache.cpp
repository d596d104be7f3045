/*
 * Keeps generated assets as files made of a fixed header and the raw payload. load maps a file and
 * hands it out only if magic, key, size and checksum all match; store writes the same layout under
 * a temporary name and renames it. CachedBytes owns the mapping and unmaps it when destroyed.
 * ByteWriter and ByteReader pack values in matching layouts, so reads have to follow the order of
 * the writes.
 */
#include "platform/core/AssetCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Twenty bytes are hashed as two words and four single bytes, the tail continuing from h.
    // memcpy reads each word without needing alignment.
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    return fnv1a(bytes.subspan(i), h);
}

// Copied to and from disk as raw memory, 32 bytes without padding, so changing a field changes the
// file format.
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
    // A 32-bit length comes first and no terminator follows; getString expects exactly this.
    put<std::uint32_t>(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

bool ByteReader::getString(std::string& s) {
    std::uint32_t n = 0;
    // Comparing with the bytes left, not adding n to at_, cannot overflow. A failure clears ok_,
    // which makes later reads fail as well, and leaves s untouched.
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

CachedBytes& CachedBytes::operator=(CachedBytes&& o) noexcept {
    if (this != &o) {
        // The mapping held so far is released first. Taking the other's pointer and leaving null
        // there makes sure each mapping is unmapped once.
        if (mapping_) ::munmap(const_cast<void*>(mapping_), mappedLength_);
        mapping_ = std::exchange(o.mapping_, nullptr);
        mappedLength_ = o.mappedLength_;
        offset_ = o.offset_;
        size_ = o.size_;
    }
    return *this;
}

CachedBytes::~CachedBytes() {
    if (mapping_) ::munmap(const_cast<void*>(mapping_), mappedLength_);
}

std::optional<CachedBytes> AssetCache::load(std::string_view name) const {
    const auto path = fileOf(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asked again of the opened descriptor, since the path may have come to name something else
    // after the first check.
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const auto length = sized ? static_cast<std::uintmax_t>(st.st_size) : 0;
    // The lower bound also protects the header copy below, which reads sizeof(Header) bytes from
    // the mapping.
    if (length < sizeof(Header) || length > kMaxFile) {
        ::close(fd);
        return std::nullopt;
    }
    // Mapped and faulted in at once from the page cache: no zeroed buffer
    // to read into, and no second copy of a picture before it is decoded.
    void* mapping = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED) return std::nullopt;
    // bytes owns the mapping from here on, so the rejecting return below unmaps it too. Its view
    // starts after the header.
    CachedBytes bytes(mapping, static_cast<std::size_t>(length), sizeof(Header), static_cast<std::size_t>(length) - sizeof(Header));
    Header h{};
    std::memcpy(&h, mapping, sizeof h);
    // The cheap tests come first; the checksum has to read the whole payload.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key_ || h.size != length - sizeof(Header) ||
        checksum(bytes.bytes()) != h.checksum)
        return std::nullopt;
    return bytes;
}

void AssetCache::store(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    // An error here needs no test of its own: without the folder, opening the temporary file fails
    // and ok stays false.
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
        // Closing flushes the buffer, so a full disk may show only here; ok is therefore settled
        // after it.
        out.close();
        ok = ok && !out.fail();
    }
    // The rename replaces the old file in one step, so a reader finds the old contents or the new,
    // not a half-written file.
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        if (!failureLogged_) {
            // One line per cache object, however many assets fail.
            failureLogged_ = true;
            log_.print("art cache: cannot write ", path.string(), "; generated art is made again next start");
        }
    }
}

}  // namespace taxi
