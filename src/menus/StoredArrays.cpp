/*
 * Turns integer arrays into text that the settings store can hold, and back again. SetIntArray
 * passes its values through Encode on the way to the store; GetIntArray fetches the text, lets
 * Decode judge it and answers any status but Ok with a log line and an empty array. Encode and
 * Decode touch neither store nor log, and they share one byte layout, so a change to one needs the
 * same change in the other.
 */
#include "menus/StoredArrays.h"

#include "common/Log.h"
#include "menus/Base64.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

namespace {
constexpr std::string_view kKindName = "Int32";
}

std::string StoredArrays::Encode(std::span<const std::int32_t> values) {
    std::vector<std::uint8_t> block;
    block.reserve(1 + 4 * values.size());
    block.push_back(kInt32);
    for (const std::int32_t v : values) {
        // Shifting the unsigned form takes the bytes of a negative number as they are: -2 becomes
        // 0xFFFFFFFE and is written as FE FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    return base64::encode(block);
}

StoredArrays::Decoded StoredArrays::Decode(std::string_view text) {
    const auto block = base64::decode(text);
    // The length is settled before the kind is read, so index 0 and each group of four below
    // exist. 9 bytes hold two elements, 1 byte an empty array; 8 are corrupt.
    if (!block || block->empty() || (block->size() - 1) % 4 != 0) return {Status::Corrupt, {}};
    if ((*block)[0] != kInt32) return {Status::NotInt32, {}};
    Decoded out{Status::Ok, {}};
    out.values.reserve((block->size() - 1) / 4);
    for (std::size_t i = 1; i < block->size(); i += 4) {
        std::uint32_t u = 0;
        for (std::size_t k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>((*block)[i + k]) << (8 * k);
        out.values.push_back(static_cast<std::int32_t>(u));
    }
    return out;
}

bool StoredArrays::SetIntArray(std::string_view key, std::span<const std::int32_t> values) {
    if (values.empty()) {
        log_.print("The ", kKindName, " array cannot have 0 entries when setting ", key);
        return false;
    }
    return store_.setString(key, Encode(values));
}

std::vector<std::int32_t> StoredArrays::GetIntArray(std::string_view key) const {
    if (!store_.hasKey(key)) return {};
    Decoded d = Decode(store_.getString(key));
    switch (d.status) {
        case Status::Ok:
            // A member of a local is not moved implicitly on return; without std::move the array
            // would be copied.
            return std::move(d.values);
        case Status::Corrupt:
            log_.print("Corrupt preference file for ", key);
            break;
        case Status::NotInt32:
            log_.print(key, " is not a ", kKindName, " array");
            break;
    }
    return {};
}

}  // namespace taxi
