/*
 * Gathers the device's facts once, in the constructor, so the getters only hand out stored
 * strings. The model and the operating system come from small system files and uname, and pass
 * through cleanFact, which makes them short printable ASCII. The language comes from the locale
 * variables by way of a table. Only the identifier lasts between runs: it is read from the
 * settings, and made and stored anew when what is there does not have the right form.
 */
#include "platform/web/DeviceInfo.h"

#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "common/Log.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

namespace {

constexpr std::size_t kMaxFactBytes = 128;

// Returns at most the first 4096 bytes, and an empty text when the file cannot be opened. A
// shorter file ends the read early, so gcount gives the real length.
std::string readSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string readModel() {
    std::string product = cleanFact(readSmallFile("/sys/devices/virtual/dmi/id/product_name"), kMaxFactBytes);
    if (!product.empty()) return product;
    utsname u{};
    return uname(&u) == 0 ? cleanFact(u.machine, kMaxFactBytes) : "unknown";
}

std::string readOperatingSystem() {
    utsname u{};
    std::string os = uname(&u) == 0 ? str(u.sysname, " ", u.release) : "unknown";
    const std::string distribution = osReleasePrettyName(readSmallFile("/etc/os-release"));
    if (!distribution.empty()) os += " (" + distribution + ")";
    // Cleaned again as a whole: the distribution alone may already fill 128 bytes, and the
    // kernel's name and release come before it.
    return cleanFact(os, kMaxFactBytes);
}

}  // namespace

DeviceInfo::DeviceInfo(SettingsStore& settings, Log& log, std::string productName)
    : model_(readModel()),
      os_(readOperatingSystem()),
      language_(languageName(messagesLocale())),
      product_(std::move(productName)) {
    identifier_ = settings.getString(kIdentifierKey);
    // Checks the form, not just presence, so a damaged or hand-edited value, even one with
    // uppercase digits, is replaced too.
    if (!isDeviceIdentifier(identifier_)) {
        identifier_ = makeDeviceIdentifier();
        // When storing fails, this run still uses the new identifier.
        if (!settings.setString(kIdentifierKey, identifier_))
            log.line("device: the identifier could not be stored; a new one is made next run");
    }
}

bool isDeviceIdentifier(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string makeDeviceIdentifier() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    while (id.size() < 32) {
        std::uint32_t bits = entropy();
        // Each draw gives eight digits, lowest four bits first, so four draws fill the 32:
        // 0x1a2b3c4d appends "d4c3b2a1".
        for (int i = 0; i < 8 && id.size() < 32; ++i, bits >>= 4) id += kHex[bits & 15];
    }
    return id;
}

std::string languageName(std::string_view locale) {
    // "pt_BR" is cut at "_" to "pt"; "en" has no separator, so find_first_of gives npos and substr
    // keeps it whole.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kNames{{
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"},    {"bg", "Bulgarian"},
        {"ca", "Catalan"},    {"zh", "Chinese"},    {"cs", "Czech"},     {"da", "Danish"},        {"nl", "Dutch"},
        {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},   {"fi", "Finnish"},       {"fr", "French"},
        {"de", "German"},     {"el", "Greek"},      {"he", "Hebrew"},    {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},        {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"no", "Norwegian"}, {"nn", "Norwegian"},     {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},   {"sh", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},   {"th", "Thai"},          {"tr", "Turkish"},
        {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    }};
    for (const auto& [c, name] : kNames)
        if (c == code) return std::string(name);
    return "Unknown";
}

std::string messagesLocale() {
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::string osReleasePrettyName(std::string_view osRelease) {
    std::istringstream lines{std::string(osRelease)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string_view value = std::string_view(line).substr(12);
        // Only a matching pair of quotes is removed; the size check keeps a single quote character
        // from serving as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return cleanFact(value, kMaxFactBytes);
    }
    return {};
}

std::string cleanFact(std::string_view text, std::size_t maxBytes) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter becomes two spaces. The unsigned cast
        // above keeps bytes from 0x80 up from comparing as negative.
        out += (u >= 0x20 && u < 0x7f) ? c : ' ';
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

}  // namespace taxi
