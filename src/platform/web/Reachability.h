// Reachability: whether the device has a network that could reach the
// internet, judged from its network interfaces as the system reports them.
// It says nothing about whether a given server answers.
#pragma once

#include <span>
#include <string>

namespace taxi {

enum class InternetReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

/// One network interface, as far as reachability cares.
struct NetworkInterface {
    std::string name;
    bool up = false;  ///< administratively up and running
    bool loopback = false;
    bool hasAddress = false;  ///< holds an IPv4 or IPv6 address
};

/// Reachable via the local area network when an interface other than the
/// loopback is up and has an address; mobile data interfaces ("rmnet",
/// "ccmni", "wwan") count as the carrier's network.
[[nodiscard]] InternetReachability classifyReachability(std::span<const NetworkInterface> interfaces);

/// The device's reachability now (reads the interface list; a few microseconds).
[[nodiscard]] InternetReachability internetReachability();

}  // namespace taxi
