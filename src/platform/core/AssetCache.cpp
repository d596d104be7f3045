#include "platform/core/AssetCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "common/Log.h"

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

// A file descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// The cache folder, opened without following a link, once it is the
// user's own and writable by nobody else (a folder of the user's that is
// open to others is closed first); closed otherwise.
Fd openFolder(const std::filesystem::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return Fd();
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return Fd();
    return fd;
}

// A name no file of the folder has yet: the entry's, then the process and a
// count, so two writers never share one.
std::string temporaryName(std::string_view entry, int attempt) {
    static std::atomic<std::uint64_t> count{0};
    const auto stamp = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::string(entry) + "." + std::to_string(::getpid()) + "-" + std::to_string(count++) + "-" +
           std::to_string((stamp >> 4) % 1000000 + static_cast<std::uint64_t>(attempt)) + ".tmp";
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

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

std::filesystem::path AssetCache::fileOf(std::string_view name) const { return folder_ / (std::string(name) + ".bin"); }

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
    const Fd folder = openFolder(folder_);
    if (!folder) return std::nullopt;
    const std::string file = std::string(name) + ".bin";
    // Only a plain file of a plausible size is opened: a link, a device, a
    // pipe or a folder in its place reads as missing, and is replaced.
    struct stat st {};
    if (::fstatat(folder.get(), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const Fd fd(::openat(folder.get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return std::nullopt;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino ||
        opened.st_dev != st.st_dev)
        return std::nullopt;
    const auto length = static_cast<std::uintmax_t>(opened.st_size);
    if (length < sizeof(Header) || length > kMaxFile) return std::nullopt;
    // Mapped and faulted in at once from the page cache: no zeroed buffer
    // to read into, and no second copy of a picture before it is decoded.
    void* mapping =
        ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (mapping == MAP_FAILED) return std::nullopt;
    CachedBytes bytes(mapping, static_cast<std::size_t>(length), sizeof(Header),
                      static_cast<std::size_t>(length) - sizeof(Header));
    Header h{};
    std::memcpy(&h, mapping, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key_ || h.size != length - sizeof(Header) ||
        checksum(bytes.bytes()) != h.checksum)
        return std::nullopt;
    return bytes;
}

void AssetCache::store(std::string_view name, std::span<const std::uint8_t> bytes) {
    const auto path = fileOf(name);
    auto fail = [&](const char* why) {
        if (failureLogged_) return;
        failureLogged_ = true;
        log_.print("art cache: cannot write ", path.string(), " (", why, "); generated art is made again next start");
    };
    std::error_code ec;
    if (folder_.has_parent_path()) std::filesystem::create_directories(folder_.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return fail("no folder");
    const Fd folder = openFolder(folder_);
    if (!folder) return fail("no folder of the user's own");

    // A fresh name, made here and now: nothing planted under it is opened,
    // let alone followed or truncated.
    const std::string file = std::string(name) + ".bin";
    std::string temporary;
    Fd out;
    for (int attempt = 0; attempt < 8 && !out; ++attempt) {
        temporary = temporaryName(file, attempt);
        out = Fd(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out && errno != EEXIST) break;
    }
    if (!out) return fail("no temporary file");

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key_;
    h.size = bytes.size();
    h.checksum = checksum(bytes);
    const bool written = writeAll(out.get(), std::span(reinterpret_cast<const std::uint8_t*>(&h), sizeof h)) &&
                         writeAll(out.get(), bytes);
    // The rename replaces whatever had the entry's name (a link is replaced, not followed).
    if (!written || ::renameat(folder.get(), temporary.c_str(), folder.get(), file.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        fail(written ? "cannot replace the entry" : "cannot write");
    }
}

}  // namespace taxi
