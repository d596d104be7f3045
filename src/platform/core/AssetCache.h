// AssetCache: generated art and sounds kept on disk between runs, one file
// per asset in a folder (beside the settings), so a start does not redo
// them. Every file carries the generators' key and a checksum: a file from
// other generators, a damaged or a foreign one, or anything but a plain file
// (a link, a device) reads as missing and is written anew. The folder is the
// user's alone (0700); writes go to a fresh temporary file, created
// exclusively and never through a link, then renamed into place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Service.h"

namespace taxi {

class Log;

/// The bytes of one cache file, read-only and mapped from it rather than
/// copied: a large picture is not read twice over.
class CachedBytes {
public:
    CachedBytes(const void* mapping, std::size_t mappedLength, std::size_t offset, std::size_t size)
        : mapping_(mapping), mappedLength_(mappedLength), offset_(offset), size_(size) {}
    CachedBytes(CachedBytes&& o) noexcept
        : mapping_(std::exchange(o.mapping_, nullptr)),
          mappedLength_(o.mappedLength_),
          offset_(o.offset_),
          size_(o.size_) {}
    CachedBytes& operator=(CachedBytes&& o) noexcept;
    CachedBytes(const CachedBytes&) = delete;
    CachedBytes& operator=(const CachedBytes&) = delete;
    ~CachedBytes();

    [[nodiscard]] std::span<const std::uint8_t> bytes() const {
        return {static_cast<const std::uint8_t*>(mapping_) + offset_, size_};
    }
    operator std::span<const std::uint8_t>() const { return bytes(); }  // NOLINT: a view of the bytes
    friend bool operator==(const CachedBytes& a, std::span<const std::uint8_t> b) {
        const auto bytes = a.bytes();
        return std::equal(bytes.begin(), bytes.end(), b.begin(), b.end());
    }

private:
    const void* mapping_;
    std::size_t mappedLength_, offset_, size_;
};

class AssetCache : public Service {
public:
    /// `key` names the generators' version: a different key ignores every
    /// file written under another one.
    AssetCache(std::filesystem::path folder, std::uint64_t key, Log& log);

    /// The bytes stored under the name, or nothing (missing, damaged, foreign, other key).
    [[nodiscard]] std::optional<CachedBytes> load(std::string_view name) const;
    /// Stores the bytes; a failure is logged once and otherwise ignored (the
    /// asset is generated again next time).
    void store(std::string_view name, std::span<const std::uint8_t> bytes);

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    [[nodiscard]] std::filesystem::path fileOf(std::string_view name) const;

    std::filesystem::path folder_;
    std::uint64_t key_;
    Log& log_;
    bool failureLogged_ = false;
};

/// FNV-1a, 64 bits: for cache keys and checksums, not for security.
[[nodiscard]] std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t seed = 14695981039346656037ull);
[[nodiscard]] std::uint64_t fnv1a(std::string_view text, std::uint64_t seed = 14695981039346656037ull);

/// Little-endian values into a byte buffer.
class ByteWriter {
public:
    template <typename T>
    void put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void putString(std::string_view s);
    template <typename T>
    void putArray(std::span<const T> values) {
        put<std::uint64_t>(values.size());
        const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
        bytes_.insert(bytes_.end(), p, p + values.size_bytes());
    }
    [[nodiscard]] std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

/// Reads what ByteWriter wrote; any read past the end fails the reader.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <typename T>
    [[nodiscard]] bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!ok_ || bytes_.size() - at_ < sizeof(T)) return ok_ = false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    [[nodiscard]] bool getString(std::string& s);
    template <typename T>
    [[nodiscard]] bool getArray(std::vector<T>& values, std::uint64_t maxCount) {
        std::uint64_t n = 0;
        if (!get(n) || n > maxCount || (bytes_.size() - at_) / sizeof(T) < n) return ok_ = false;
        values.resize(n);
        if (n > 0) std::memcpy(values.data(), bytes_.data() + at_, n * sizeof(T));
        at_ += n * sizeof(T);
        return true;
    }
    /// True when every read succeeded and nothing is left over.
    [[nodiscard]] bool done() const { return ok_ && at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace taxi
