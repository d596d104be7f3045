/*
 * Works out the address a request is counted under. clientAddress picks between the socket peer
 * and the forwarded header, and addressKey then reduces an address to the text that groups its
 * requests. Both keep no state and fall back to their input rather than fail.
 */
#include "ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace taxi::server {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isAddress(const std::string& text) {
    std::array<unsigned char, 16> bytes{};
    return inet_pton(AF_INET, text.c_str(), bytes.data()) == 1 || inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1;
}

}  // namespace

std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    const std::string own(peer);
    // The comparison is by exact text, so a proxy must be listed in the same spelling as peer.
    if (forwardedFor.empty() || std::find(trustedProxies.begin(), trustedProxies.end(), own) == trustedProxies.end()) {
        return own;
    }
    // The proxy appends the address it saw; earlier entries are the client's word.
    const auto comma = forwardedFor.rfind(',');
    const std::string last(trim(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1)));
    return isAddress(last) ? last : own;
}

std::string addressKey(std::string_view address) {
    const std::string text(address);
    std::array<unsigned char, 16> b{};
    if (inet_pton(AF_INET6, text.c_str(), b.data()) != 1) return text;
    const bool mapped = std::all_of(b.begin(), b.begin() + 10, [](unsigned char c) { return c == 0; }) &&
                        b[10] == 0xff && b[11] == 0xff;
    char out[48];
    if (mapped) {
        std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[12], b[13], b[14], b[15]);
    } else {
        std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", b[0], b[1], b[2], b[3], b[4], b[5],
                      b[6], b[7]);
    }
    return out;
}

}  // namespace taxi::server
