/*
 * Turns a player's name into the form that is compared, or refuses it, in three passes: NFKC, a
 * walk over the code points that rejects hidden ones, then ICU's spoof check on what the walk
 * kept. Normalising comes first so that the later passes judge the text that is returned. An ICU
 * failure refuses the name rather than letting it through unchecked.
 */
#include "NameText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>

namespace taxi::server {

namespace {

struct SpoofCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// The checker is made once; ICU allows concurrent checks on one that is no
// longer changed.
const USpoofChecker* spoofChecker() {
    // A local static is set up once even when several threads arrive together. A failed set-up
    // stays null, so later calls refuse names too.
    static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCloser> made(uspoof_open(&status));
        if (U_FAILURE(status)) return std::unique_ptr<USpoofChecker, SpoofCloser>();
        uspoof_setChecks(made.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS | USPOOF_INVISIBLE, &status);
        // This level lets Latin stand beside one other script, such as Thai, but not beside
        // Cyrillic or Greek.
        uspoof_setRestrictionLevel(made.get(), USPOOF_MODERATELY_RESTRICTIVE);
        if (U_FAILURE(status)) return std::unique_ptr<USpoofChecker, SpoofCloser>();
        return made;
    }();
    return checker.get();
}

bool isVariationSelector(UChar32 c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }

// A character that changes nothing visible, or changes the direction or
// joining of what is around it.
bool isHidden(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        default:
            // Category alone is not enough: U+115F, a Hangul filler, counts as a letter yet shows
            // nothing.
            return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                   u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
    }
}

}  // namespace

Result<std::string> normaliseName(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) return fail("names cannot be checked");
    const icu::UnicodeString raw =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    icu::UnicodeString text = nfkc->normalize(raw, status);
    if (U_FAILURE(status)) return fail("names cannot be checked");

    icu::UnicodeString kept;
    bool afterVisible = false;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // Code points above U+FFFF take two UTF-16 units, so U+1F600 moves i by 2.
        i += U16_LENGTH(c);
        // Must come before isHidden, which would refuse selectors as default-ignorable. Clearing
        // afterVisible allows one per character: U+2764 U+FE0F passes, a second U+FE0F is refused.
        if (isVariationSelector(c)) {
            if (!afterVisible) return fail("name has invisible characters");
            kept.append(c);
            afterVisible = false;
            continue;
        }
        // NFKC leaves some spaces as they are, such as U+1680; those become U+0020 here.
        if (u_charType(c) == U_SPACE_SEPARATOR) {
            kept.append(static_cast<UChar32>(' '));
            afterVisible = false;
            continue;
        }
        if (isHidden(c)) return fail("name has invisible characters");
        kept.append(c);
        afterVisible = true;
    }

    const USpoofChecker* checker = spoofChecker();
    if (checker == nullptr) return fail("names cannot be checked");
    const int32_t found = uspoof_check2(checker, kept.getBuffer(), kept.length(), nullptr, &status);
    if (U_FAILURE(status)) return fail("names cannot be checked");
    if (found & (USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS)) return fail("name mixes look-alike scripts");
    if (found & USPOOF_INVISIBLE) return fail("name has invisible characters");

    std::string out;
    kept.toUTF8String(out);
    return out;
}

}  // namespace taxi::server
