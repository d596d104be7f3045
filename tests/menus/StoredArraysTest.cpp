// Base64 against the RFC 4648 vectors, and StoredArrays: the stored texts of
// integer arrays, their error messages, and what corrupt, foreign and empty
// values read back as.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/Log.h"
#include "menus/Base64.h"
#include "menus/StoredArrays.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {
namespace {

// Checks the Base64 codec alone, then the layer that keeps integer arrays as Base64 text in the
// settings store. The array tests look at each direction separately: what is written is compared
// with the raw stored text, and raw values put straight into the store are read back as arrays.
// Failures show as false or an empty array along with a log line, so a log capture is opened just
// before the call whose messages count.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const struct {
        const char* plain;
        const char* coded;
    } kVectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    // The plain texts cover one, two and no padding signs. The last vector splits into the six-bit
    // values 62, 63, 62, 63, the only two digits that are not letters or numbers.
    for (const auto& v : kVectors) {
        EXPECT_EQ(base64::encode(bytes(v.plain)), v.coded) << v.plain;
        const auto decoded = base64::decode(v.coded);
        ASSERT_TRUE(decoded) << v.coded;
        EXPECT_EQ(*decoded, bytes(v.plain)) << v.coded;
    }
}

TEST(Base64, RefusesTextThatIsNotCanonicalBase64) {
    // Besides wrong lengths, misplaced padding, white space and the URL alphabet, unused bits must
    // be zero: "Zh==" and "Zm9=" have the right shape but leave set bits over after the last byte.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "=Zg=", "Zg==Zm8=", "Zm=v", "Zm9v\n", "Zm-v", "Zm_v",
                            "Zh==", "Zm9=", " Zm9", "Zm\0v"})
        EXPECT_FALSE(base64::decode(bad)) << bad;
}

struct StoredArraysTest : ::testing::Test {
    // Declared first because the store and the arrays are built with it, and members are destroyed
    // in reverse order.
    Log log;
    std::unique_ptr<SettingsStore> store = SettingsStore::inMemory(log);
    StoredArrays arrays{*store, log};
};

TEST_F(StoredArraysTest, StoresTheKindByteAndLittleEndianElements) {
    const struct {
        std::vector<std::int32_t> values;
        const char* text;
    } kCases[] = {
        {{1, 0, 0, 0}, "AQEAAAAAAAAAAAAAAAAAAAA="},
        {{1, 1, 0, 0}, "AQEAAAABAAAAAAAAAAAAAAA="},
        {{-1}, "Af////8="},
        {{0x01020304}, "AQQDAgE="},
    };
    // The block is the kind byte 1, then four bytes per element, lowest first: 0x01020304 is
    // stored as 01 04 03 02 01.
    for (const auto& c : kCases) {
        EXPECT_TRUE(arrays.SetIntArray("k", c.values));
        EXPECT_EQ(store->getString("k"), c.text);
        EXPECT_EQ(arrays.GetIntArray("k"), c.values) << c.text;
    }
    const std::vector<std::int32_t> extremes{INT32_MIN, INT32_MAX, 0, -2, 7};
    ASSERT_TRUE(arrays.SetIntArray("k", extremes));
    EXPECT_EQ(arrays.GetIntArray("k"), extremes);
}

TEST_F(StoredArraysTest, AnEmptyArrayIsRefusedAndLeavesTheStoredValue) {
    ASSERT_TRUE(arrays.SetIntArray("speed_TotalUnlocked", std::vector<std::int32_t>{1, 1, 0, 0}));
    // Opened after the valid write, so only the refusal's message is captured.
    LogCapture capture(log);
    EXPECT_FALSE(arrays.SetIntArray("speed_TotalUnlocked", {}));
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"The Int32 array cannot have 0 entries when setting speed_TotalUnlocked"});
    EXPECT_EQ(store->getString("speed_TotalUnlocked"), "AQEAAAABAAAAAAAAAAAAAAA=");
}

TEST_F(StoredArraysTest, CorruptForeignAndEmptyValuesReadEmptyWithTheirMessage) {
    const std::string corrupt = "Corrupt preference file for k";
    const std::string notInt = "k is not a Int32 array";
    // A readable block is the kind byte plus whole elements of four bytes, so 2 or 4 bytes in all
    // are corrupt. The kind byte alone is a valid array of no elements and stays silent, as does a
    // missing key, while a key holding empty text counts as corrupt.
    const struct {
        const char* what;
        std::function<void()> put;
        std::string message;
    } kCases[] = {
        {"missing key", [] {}, ""},
        {"empty text", [&] { store->setString("k", ""); }, corrupt},
        {"an integer under the key", [&] { store->setInt("k", 7); }, corrupt},
        {"a float under the key", [&] { store->setFloat("k", 1.5f); }, corrupt},
        {"not Base64", [&] { store->setString("k", "not base64!"); }, corrupt},
        {"block of 2 bytes", [&] { store->setString("k", "AQE="); }, corrupt},
        {"block of 4 bytes", [&] { store->setString("k", "AQEAAA=="); }, corrupt},
        {"kind byte 0", [&] { store->setString("k", "AAEAAAAAAAAAAAAAAAAAAAA="); }, notInt},
        {"kind byte 2", [&] { store->setString("k", "AgEAAAA="); }, notInt},
        {"only the kind byte", [&] { store->setString("k", "AQ=="); }, ""},
    };
    // The key is removed before every case, so that "missing key", which puts nothing, really
    // finds none.
    for (const auto& c : kCases) {
        (void)store->deleteKey("k");
        c.put();
        LogCapture capture(log);
        EXPECT_TRUE(arrays.GetIntArray("k").empty()) << c.what;
        // An empty message in the table means that nothing at all may be logged.
        if (c.message.empty())
            EXPECT_TRUE(capture.lines().empty()) << c.what;
        else
            EXPECT_EQ(capture.lines(), std::vector<std::string>{c.message}) << c.what;
    }
}

}  // namespace
}  // namespace taxi
