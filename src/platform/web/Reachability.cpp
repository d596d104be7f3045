/*
 * Turns the system's interface list into one of three answers. internetReachability copies the
 * IPv4 and IPv6 entries into plain records, and classifyReachability judges those without any
 * system call, so it can be run on made-up lists.
 */
#include "platform/web/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace taxi {

namespace {

bool carrierInterface(std::string_view name) {
    for (std::string_view prefix : {"rmnet", "ccmni", "wwan", "pdp"})
        if (name.starts_with(prefix)) return true;
    return false;
}

struct IfaddrsFree {
    void operator()(ifaddrs* a) const { freeifaddrs(a); }
};

}  // namespace

InternetReachability classifyReachability(std::span<const NetworkInterface> interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        // The first usable interface that is not a carrier's decides at once, while a carrier's is
        // only remembered: "rmnet0" followed by "wlan0" gives the local network.
        if (!carrierInterface(i.name)) return InternetReachability::ViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? InternetReachability::ViaCarrierDataNetwork : InternetReachability::NotReachable;
}

InternetReachability internetReachability() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return InternetReachability::NotReachable;
    std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
    std::vector<NetworkInterface> interfaces;
    for (ifaddrs* a = raw; a; a = a->ifa_next) {
        // ifa_addr may be null for an interface without an address; AF_UNSPEC makes the next line
        // skip it.
        const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
        if (family != AF_INET && family != AF_INET6) continue;
        interfaces.push_back({a->ifa_name ? a->ifa_name : "", (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING),
                              (a->ifa_flags & IFF_LOOPBACK) != 0, true});
    }
    return classifyReachability(interfaces);
}

}  // namespace taxi
