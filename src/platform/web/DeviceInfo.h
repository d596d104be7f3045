// DeviceInfo: the facts about the device that the game sends to its
// services: a unique identifier, the model, the operating system, the
// system language and the product name. Read once at start-up.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Service.h"

namespace taxi {

class Log;
class SettingsStore;

class DeviceInfo : public Service {
public:
    /// The stored setting that keeps the identifier between runs.
    static constexpr std::string_view kIdentifierKey = "platform.deviceUniqueIdentifier";

    /// Reads the facts; takes the identifier from the settings, or makes and
    /// stores a new random one. The settings need not outlive the service.
    DeviceInfo(SettingsStore& settings, Log& log, std::string productName);

    /// 32 lowercase hex digits, random, made once per installation (not a
    /// hardware serial). It identifies the player to the score service: do not log it.
    [[nodiscard]] const std::string& deviceUniqueIdentifier() const { return identifier_; }
    /// The machine's product name as its firmware reports it, or the CPU
    /// architecture ("x86_64") when it reports none.
    [[nodiscard]] const std::string& deviceModel() const { return model_; }
    /// Kernel and distribution, e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
    [[nodiscard]] const std::string& operatingSystem() const { return os_; }
    /// The English name of the system language ("English", "German"), or "Unknown".
    [[nodiscard]] const std::string& systemLanguage() const { return language_; }
    /// The game's product name.
    [[nodiscard]] const std::string& productName() const { return product_; }

private:
    std::string identifier_, model_, os_, language_, product_;
};

// The pieces, for tests.

/// True for an identifier this layer made: 32 lowercase hex digits.
[[nodiscard]] bool isDeviceIdentifier(std::string_view text);
/// A new identifier from the system's entropy source (not the game's seeded
/// generator: every installation must get a different one).
[[nodiscard]] std::string makeDeviceIdentifier();
/// The language of a locale name ("de_DE.UTF-8", "pt_BR", "en"); "Unknown"
/// for "C", "POSIX", empty or unlisted languages.
[[nodiscard]] std::string languageName(std::string_view locale);
/// The system's locale name for messages: LC_ALL, then LC_MESSAGES, then LANG.
[[nodiscard]] std::string messagesLocale();
/// PRETTY_NAME of an os-release text, without quotes; empty when missing.
[[nodiscard]] std::string osReleasePrettyName(std::string_view osRelease);
/// Printable ASCII only (others become spaces), trimmed, at most `maxBytes`.
[[nodiscard]] std::string cleanFact(std::string_view text, std::size_t maxBytes);

}  // namespace taxi
