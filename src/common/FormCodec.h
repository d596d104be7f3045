// FormCodec: application/x-www-form-urlencoded texts, as the game posts them
// and the services read them. Encoding keeps letters, digits and "-._~",
// writes a space as "+" and every other byte as %XX; decoding is strict.
#pragma once

#include <string>
#include <string_view>

namespace taxi {

/// One text encoded the way form fields are.
[[nodiscard]] std::string formEscape(std::string_view text);
/// As formEscape, appended to `out`.
void appendFormEscaped(std::string& out, std::string_view text);
/// Decodes one encoded field name or value into `out` ("+" is a space, as
/// browsers send it). False on a bad or cut-off %-escape.
[[nodiscard]] bool formUnescape(std::string_view text, std::string& out);

}  // namespace taxi
