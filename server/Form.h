// Form: a strict reader of application/x-www-form-urlencoded bodies, the
// form the game's clients post.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Result.h"

namespace taxi::server {

/// Decoded form fields in the order they were sent.
class Form {
public:
    /// The value of `key`, or nullptr when the form does not have it.
    const std::string* find(std::string_view key) const;
    /// The value of `key`, or the empty text.
    std::string_view get(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> fields;
};

/// Most fields a form may carry; the clients send seven at most.
constexpr std::size_t kMaxFormFields = 32;

/// Parses a URL-encoded body. Fails on a bad %-escape, a repeated key or more
/// than kMaxFormFields fields; "+" decodes to a space as browsers send it.
[[nodiscard]] Result<Form> parseForm(std::string_view body);

}  // namespace taxi::server
