// StoredArrays: integer arrays kept in the stored settings as one Base64 text
// per key. The text encodes a byte block: the kind (1 = 32-bit signed
// integers, "Int32"), then each element as 4 bytes, least significant first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taxi {

class Log;
class SettingsStore;

class StoredArrays {
public:
    /// Kind byte of an array of 32-bit signed integers.
    static constexpr std::uint8_t kInt32 = 1;

    /// The store and the log must outlive this object.
    StoredArrays(SettingsStore& store, Log& log) : store_(store), log_(log) {}

    /// Stores the array under the key. An empty array is refused (one log
    /// line, nothing written); false also when the file refused the write.
    bool SetIntArray(std::string_view key, std::span<const std::int32_t> values);
    /// The array under the key; empty when the key is missing (silently) or
    /// its value is corrupt or of another kind (one log line).
    [[nodiscard]] std::vector<std::int32_t> GetIntArray(std::string_view key) const;

    enum class Status { Ok, Corrupt, NotInt32 };
    struct Decoded {
        Status status = Status::Corrupt;
        std::vector<std::int32_t> values;  ///< empty unless Ok
    };
    /// The stored text of an array.
    [[nodiscard]] static std::string Encode(std::span<const std::int32_t> values);
    /// Reads a stored text; a pure function of the text. Text that is not
    /// Base64 or whose block is not 1 + 4n bytes long is corrupt.
    [[nodiscard]] static Decoded Decode(std::string_view text);

private:
    SettingsStore& store_;
    Log& log_;
};

}  // namespace taxi
