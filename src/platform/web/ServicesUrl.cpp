/*
 * Joins base and path as plain text, without escaping or checking either.
 */
#include "platform/web/ServicesUrl.h"

#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"

namespace taxi {

// The path is appended unchanged and must bring its own leading "/"; an empty base leaves just the
// path.
std::string joinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base).append(path);
}

std::string servicesUrl(const Runtime& runtime, std::string_view path) {
    const auto* launch = runtime.service<LaunchOptions>();
    return joinUrl(launch ? launch->servicesUrl : LaunchOptions{}.servicesUrl, path);
}

}  // namespace taxi
