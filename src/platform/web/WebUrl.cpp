/*
 * Decides whether an address may be fetched or opened by checking its text alone, without
 * resolving anything. isWebUrl() tests length and characters, takes off the scheme, cuts out the
 * part up to the path, and splits that into host and port for the two validators.
 */
#include "platform/web/WebUrl.h"

#include <cctype>

namespace taxi {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool hostNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

bool validHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // The shortest bracketed address is "[::]", four characters. Only the character set is
        // checked, not the grouping.
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    if (host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!hostNameChar(c)) return false;
    return true;
}

bool validPort(std::string_view port) {
    // Five digits at most keep the value under 100000, so it cannot overflow; "00080" counts as
    // 80.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

bool isWebUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses control characters, space, DEL and non-ASCII bytes. Browsers may read a
        // backslash as a slash, which would move the end of the host.
        if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
    }
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;

    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    // The port colon is the last one after a bracketed IPv6 address, if any.
    const std::size_t closing = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // In "[::1]:8080" the last colon is at 5, after the bracket at 4, so a port follows. In
    // "[::1]" it is at 2 and belongs to the address.
    const bool hasPort = colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing);
    const std::string_view host = hasPort ? authority.substr(0, colon) : authority;
    if (hasPort && !validPort(authority.substr(colon + 1))) return false;
    return validHost(host);
}

}  // namespace taxi
