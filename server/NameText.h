// NameText: what a player's name may hold beyond the row format's own rules.
// Names are compared by eye on the boards, so a name is brought to one form
// (NFKC: full-width letters, ligatures and other compatibility forms become
// their plain letters) and refused when it hides something: invisible or
// direction-changing characters, or letters of look-alike scripts mixed in.
#pragma once

#include <string>
#include <string_view>

#include "Result.h"

namespace taxi::server {

/// The NFKC form of well-formed UTF-8 `name`, or the reason it is refused:
/// it holds a control or format character (zero-width characters, direction
/// marks, overrides and isolates, the byte-order mark, soft hyphens), another
/// default-ignorable or unassigned code point, a private-use character, a
/// line or paragraph separator; or it mixes scripts beyond what one writing
/// system uses (Latin with Cyrillic, Greek or Cherokee letters, say), mixes
/// digits of several systems, or stacks the same combining mark. Spaces of
/// other widths become plain spaces. A variation selector is kept only right
/// after a visible character (the emoji and text forms of a symbol).
[[nodiscard]] Result<std::string> normaliseName(std::string_view name);

}  // namespace taxi::server
