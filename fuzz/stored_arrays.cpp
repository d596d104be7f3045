// Integer arrays as the garage stores them: one Base64 text per key. A text
// that reads as an array must encode back to the same text (the alphabet
// and padding are strict), and its values must survive the round trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menus/StoredArrays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const taxi::StoredArrays::Decoded decoded = taxi::StoredArrays::Decode(text);
    if (decoded.status != taxi::StoredArrays::Status::Ok) return 0;
    const std::string again = taxi::StoredArrays::Encode(decoded.values);
    if (again != text) __builtin_trap();
    if (taxi::StoredArrays::Decode(again).values != decoded.values) __builtin_trap();
    return 0;
}
