// Form bodies the services read from every client.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto form = taxi::server::parseForm({reinterpret_cast<const char*>(data), size});
    // A refused body is a valid outcome.
    if (!form) return 0;
    if (form.value().fields.size() > taxi::server::kMaxFormFields) __builtin_trap();
    // Lookup by key must agree with walking the list, so two fields with one key and different
    // values would trap here.
    for (const auto& [key, value] : form.value().fields)
        if (form.value().find(key) == nullptr || form.value().get(key) != value) __builtin_trap();
    return 0;
}
