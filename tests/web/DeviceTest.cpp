// Device facts, the browser opener and reachability.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "common/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/Browser.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/Reachability.h"

namespace taxi {
namespace {

// Checks the device's identifier and system facts, the opening of web addresses and the judging of
// network interfaces. Most of it feeds fixed texts or made-up interfaces to plain functions, so
// the results don't depend on the machine. The identifier test builds several DeviceInfo objects
// over one in-memory store, which is how an identifier passes from one to the next. The browser
// tests run a real child process, a small script that records what it was given.
TEST(DeviceInfo, IdentifierIsRandomStoredAndKept) {
    Log log;
    auto settings = SettingsStore::inMemory(log);
    // Capturing starts before the first DeviceInfo is built, so the lines written while the
    // identifier is made are searched for it too.
    LogCapture capture(log);
    DeviceInfo first(*settings, log, "Taxi");
    const std::string id = first.deviceUniqueIdentifier();
    EXPECT_TRUE(isDeviceIdentifier(id)) << id;
    EXPECT_EQ(settings->getString(DeviceInfo::kIdentifierKey), id);
    EXPECT_EQ(DeviceInfo(*settings, log, "Taxi").deviceUniqueIdentifier(), id);
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find(id), std::string::npos) << line;

    // Another installation gets another one; a damaged stored value is replaced.
    EXPECT_NE(makeDeviceIdentifier(), id);
    // Overwrites the good value, so the next object can't recover the old identifier and must make
    // and keep a new one.
    settings->setString(DeviceInfo::kIdentifierKey, "not-an-id");
    const DeviceInfo repaired(*settings, log, "Taxi");
    EXPECT_TRUE(isDeviceIdentifier(repaired.deviceUniqueIdentifier()));
    EXPECT_NE(repaired.deviceUniqueIdentifier(), id);
    EXPECT_EQ(repaired.productName(), "Taxi");
    EXPECT_FALSE(repaired.deviceModel().empty());
    EXPECT_FALSE(repaired.operatingSystem().empty());
}

TEST(DeviceInfo, FactsFromTheSystemTexts) {
    // Only the part before the underscore or dot picks the language; the C and POSIX locales, an
    // empty text and unknown codes all give Unknown.
    const std::pair<const char*, const char*> languages[] = {
        {"de_DE.UTF-8", "German"}, {"pt_BR", "Portuguese"}, {"en", "English"}, {"nb_NO.UTF-8", "Norwegian"},
        {"C", "Unknown"},          {"POSIX", "Unknown"},    {"", "Unknown"},   {"xx_YY", "Unknown"},
        {"C.UTF-8", "Unknown"},
    };
    for (const auto& [locale, name] : languages) EXPECT_EQ(languageName(locale), name) << locale;

    EXPECT_EQ(osReleasePrettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(osReleasePrettyName("PRETTY_NAME=Plain\n"), "Plain");
    // A NAME line alone must not be taken for PRETTY_NAME.
    EXPECT_EQ(osReleasePrettyName("NAME=x\n"), "");

    // Outer blanks go and the tab becomes a space. Below, bytes outside ASCII are dropped, and the
    // second argument caps the length: 300 letters become 128.
    EXPECT_EQ(cleanFact("  Box\tPC\n", 64), "Box PC");
    EXPECT_EQ(cleanFact("\xC3\xA9t\xC3\xA9", 64), "t");
    EXPECT_EQ(cleanFact(std::string(300, 'a'), 128).size(), 128u);
    EXPECT_EQ(cleanFact("\n\n", 64), "");
}

class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() {
        // The process id keeps test runs going on at the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("taxi-browser-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        opener = dir / "opener";
        // The script writes its argument count, a bar and its first argument to a file beside
        // itself. The unnamed stream closes at the end of this statement, which matters because
        // Linux refuses to run a file still open for writing.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    ~BrowserTest() override { std::filesystem::remove_all(dir); }

    std::string opened() const {
        std::ifstream in(dir / "opened");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Log log;
    std::filesystem::path dir, opener;
};

TEST_F(BrowserTest, HandsTheAddressAsOneArgument) {
    Browser browser(log, opener.string());
    // Shell syntax in a link stays text: no shell ever sees it.
    const std::string url = "https://store.example.org/app?id=1&x=$(touch%20pwned);`id`";
    ASSERT_TRUE(browser.openUrl(url));
    // The opener is a separate process, so its file can be read only after it has finished.
    browser.waitForOpeners();
    // The leading 1 is the argument count: the semicolon, dollar and backquotes split nothing.
    EXPECT_EQ(opened(), "1|" + url);
    EXPECT_EQ(browser.runningOpeners(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(BrowserTest, RefusesWhatIsNotAWebAddressAndMissingOpeners) {
    LogCapture capture(log);
    Browser browser(log, opener.string());
    // Two wrong schemes, an address with a space, and a text that a program could read as an
    // option.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://host/a b", "-h"}) {
        EXPECT_FALSE(browser.openUrl(url)) << url;
    }
    // One log line for each of the four refusals.
    EXPECT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(browser.runningOpeners(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "opened"));

    Browser none(log, (dir / "no-such-opener").string());
    EXPECT_FALSE(none.openUrl("https://store.example.org/"));
}

TEST(Reachability, FromTheInterfaces) {
    using R = InternetReachability;
    // An interface doesn't count if its first flag is off (ethDown), its second is on (lo) or its
    // third is off (bare). The flags of mobile and eth are equal, so only the name tells the
    // carrier's network from the local one.
    const NetworkInterface lo{"lo", true, true, true}, eth{"eth0", true, false, true},
        ethDown{"eth0", false, false, true}, mobile{"rmnet0", true, false, true}, bare{"wlan0", true, false, false};
    struct Case {
        std::vector<NetworkInterface> interfaces;
        R expected;
    };
    // The last case lists mobile first and still expects the local network, so the order of the
    // list doesn't decide.
    const Case cases[] = {
        {{}, R::NotReachable},
        {{lo}, R::NotReachable},
        {{lo, ethDown, bare}, R::NotReachable},
        {{lo, eth}, R::ViaLocalAreaNetwork},
        {{mobile}, R::ViaCarrierDataNetwork},
        {{mobile, eth}, R::ViaLocalAreaNetwork},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyReachability(c.interfaces), c.expected);
}

}  // namespace
}  // namespace taxi
