// ClientAddress: who a request comes from, for rate limits. Behind a trusted
// reverse proxy the client is the last X-Forwarded-For entry; IPv6 clients
// are keyed by their /64, the block one subscriber usually holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taxi::server {

/// The client address: `peer`, or the last address of `forwardedFor` when
/// `peer` is one of `trustedProxies` and that entry is an IP address.
std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

/// The rate-limit key of an address: IPv4 as it is (also when mapped into
/// IPv6), IPv6 cut to its /64 prefix; other text is kept whole.
std::string addressKey(std::string_view address);

}  // namespace taxi::server
