// The stored settings: typed values, durability across reopen and a killed
// process, and recovery from a corrupt file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;

struct SettingsFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("taxi-settings-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "settings.db";
    Log log;
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SettingsFixture, ValuesRoundTripAndMissingKeysReadAsZero) {
    auto store = SettingsStore::open(file, log);
    EXPECT_FALSE(store->isInMemory());
    EXPECT_EQ(store->getInt("nothing"), 0);
    EXPECT_EQ(store->getFloat("nothing"), 0.0f);
    EXPECT_EQ(store->getString("nothing"), "");
    EXPECT_FALSE(store->hasKey("nothing"));

    store->setInt("currentMoney", -2147483647 - 1);
    store->setFloat("volume", 0.25f);
    store->setString("NameId", "Ann #1, \"quoted\"\n");
    EXPECT_EQ(store->getInt("currentMoney"), -2147483647 - 1);
    EXPECT_EQ(store->getFloat("volume"), 0.25f);
    EXPECT_EQ(store->getString("NameId"), "Ann #1, \"quoted\"\n");
    // A key holds one type: reading it as another gives the empty value.
    EXPECT_EQ(store->getInt("volume"), 0);
    EXPECT_EQ(store->getString("currentMoney"), "");

    store->setString("currentMoney", "now text");
    EXPECT_EQ(store->getInt("currentMoney"), 0);
    EXPECT_TRUE(store->deleteKey("volume"));
    EXPECT_FALSE(store->hasKey("volume"));
}

TEST_F(SettingsFixture, WritesSurviveReopen) {
    {
        auto store = SettingsStore::open(file, log);
        store->setInt("highScore", 4200);
        store->setInt("gone", 1);
        store->deleteKey("gone");
        SettingsStore::Batch batch(*store);
        store->setInt("a", 1);
        store->setString("b", "two");
    }
    auto again = SettingsStore::open(file, log);
    EXPECT_EQ(again->getInt("highScore"), 4200);
    EXPECT_EQ(again->getInt("a"), 1);
    EXPECT_EQ(again->getString("b"), "two");
    EXPECT_FALSE(again->hasKey("gone"));
}

TEST_F(SettingsFixture, WriteIsDurableWhenItReturnsEvenIfTheProcessDies) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        auto store = SettingsStore::open(file, quiet);
        store->setInt("currentMoney", 1234);
        ::_exit(0);  // no destructor, no checkpoint: as if killed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    auto store = SettingsStore::open(file, log);
    EXPECT_EQ(store->getInt("currentMoney"), 1234);
}

TEST_F(SettingsFixture, CorruptFileIsMovedAsideAndAFreshOneStarted) {
    const std::string garbage[] = {
        std::string(4096, '\x5a'),
        "SQLite format 3" + std::string(1, '\0') + std::string(3000, '\x01'),
    };
    for (const std::string& bytes : garbage) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << bytes;
        LogCapture lines(log);
        auto store = SettingsStore::open(file, log);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_TRUE(lines.contains("moved to"));
        EXPECT_FALSE(store->isInMemory());
        EXPECT_FALSE(store->hasKey("isSound"));
        store->setInt("isSound", 1);
        store.reset();
        EXPECT_EQ(SettingsStore::open(file, log)->getInt("isSound"), 1);
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
        EXPECT_GE(aside, 1);
    }
}

TEST_F(SettingsFixture, UnwritableLocationFallsBackToMemory) {
    fs::create_directories(dir);
    const fs::path blocked = dir / "file-not-folder";
    std::ofstream(blocked) << "x";
    LogCapture lines(log);
    auto store = SettingsStore::open(blocked / "settings.db", log);
    EXPECT_TRUE(store->isInMemory());
    EXPECT_TRUE(lines.contains("in memory"));
    store->setInt("k", 5);
    EXPECT_EQ(store->getInt("k"), 5);
}

}  // namespace
}  // namespace taxi
