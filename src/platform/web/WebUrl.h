// WebUrl: the one rule for which addresses the web layer fetches or hands to
// the browser: absolute http or https URLs with a plain host name or address.
#pragma once

#include <cstddef>
#include <string_view>

namespace taxi {

/// Longest address accepted, in bytes.
inline constexpr std::size_t kMaxUrlLength = 2048;

/// True for "http://" or "https://" (any case) followed by a host (name,
/// IPv4 or bracketed IPv6), an optional port, and a path, query or fragment
/// of printable ASCII without spaces or backslashes. Addresses with user
/// information ("user@host") are refused: in a link they hide the real host.
[[nodiscard]] bool isWebUrl(std::string_view url);

}  // namespace taxi
