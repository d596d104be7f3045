// ServicesUrl: addresses on the maker's services, from the base URL the run
// was given (LaunchOptions) and a fixed path.
#pragma once

#include <string>
#include <string_view>

namespace taxi {

class Runtime;

/// The base without trailing "/" followed by the path ("/links/iconads.aspx").
[[nodiscard]] std::string joinUrl(std::string_view base, std::string_view path);
/// joinUrl of the run's LaunchOptions::servicesUrl (its default without one).
[[nodiscard]] std::string servicesUrl(const Runtime& runtime, std::string_view path);

}  // namespace taxi
