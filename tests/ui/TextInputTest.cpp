// Typed text into a name field: whole printable characters only, a length
// bound in characters, and Backspace taking whole UTF-8 characters.
#include <gtest/gtest.h>

#include "platform/ui/TextInput.h"

namespace taxi {
namespace {

TEST(TextInput, TypedTextKeepsWholePrintableCharactersUpToTheBound) {
    struct Case {
        std::string before, typed;
        std::size_t max;
        std::string after;
    };
    const Case cases[] = {
        {"", "Ann", 20, "Ann"},
        {"Jo", " Ann\r\n\t\x7f", 20, "Jo Ann"},
        {"", "Zoë Øst", 20, "Zoë Øst"},
        {"", "abcdef", 4, "abcd"},
        {"abc", "\xc3\xa9\xc3\xa9", 4, "abc\xc3\xa9"},  // the bound counts characters, not bytes
        {"",
         "a\xff"
         "b\xc3",
         20, "ab"},  // a stray byte and a cut-off sequence go
        {"",
         "\xe2\x82\xac"
         "5",
         20,
         "\xe2\x82\xac"
         "5"},
        {"", "\xc0\xaf", 20, ""},  // an over-long form is not a character
    };
    for (const Case& c : cases) EXPECT_EQ(appendTyped(c.before, c.typed, c.max), c.after) << c.typed;
}

TEST(TextInput, BackspaceTakesTheLastWholeCharacter) {
    EXPECT_EQ(eraseLastCharacter("Zoë"), "Zo");
    EXPECT_EQ(eraseLastCharacter("5\xe2\x82\xac"), "5");
    EXPECT_EQ(eraseLastCharacter("a"), "");
    EXPECT_EQ(eraseLastCharacter(""), "");
}

}  // namespace
}  // namespace taxi
