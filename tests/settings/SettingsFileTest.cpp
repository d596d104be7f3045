// What the store does with the file it is given: a damaged settings database
// is moved aside, anything else that is not one is left exactly as it was,
// and a file it may read but not write is read.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/Log.h"
#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsStore.h"
#include "settings/SettingsFixture.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using test::SettingsFixture;

// Puts different things at the path of the settings file, asks checkSettingsFile for its verdict,
// then opens a SettingsStore there and judges the result by the log lines, the bytes on disk and
// the number of files moved aside. Several cases share one loop, so each round wipes and rebuilds
// the folder before making its file, and the store is released before the disk is looked at. The
// cases with closed places open the store in a child process, which reports its findings as one
// line of text.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Works through plain SQLite, so the file holds just the given tables and nothing the store would
// add. A failed ASSERT returns from this helper only; the calling test goes on.
void execSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int asideCount(const fs::path& dir) {
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Adds 1 for a moved database but not for its -wal and -shm companions, so one move counts
        // once however many files went with it.
        aside += name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm");
    }
    return aside;
}

// A settings file the game wrote, with money and a high score.
void writeSettings(const fs::path& file) {
    // A log of its own keeps these lines out of the ones a test captures and counts.
    Log quiet;
    auto store = SettingsStore::open(file, quiet);
    store->setInt("currentMoney", 1460);
    store->setInt("highScore", 880);
}

TEST_F(SettingsFixture, DamagedSettingsDatabaseIsMovedAsideAndAFreshOneStarted) {
    // A header and nothing readable after it; a real settings file with a page torn.
    auto headerOnly = [](const fs::path& f) {
        // The zero byte is added as a separate string because a literal would end at it; together
        // they make the 16 bytes every SQLite database starts with.
        std::ofstream(f, std::ios::binary) << "SQLite format 3" + std::string(1, '\0') + std::string(3000, '\x01');
    };
    auto tornPage = [](const fs::path& f) {
        {
            Log quiet;
            auto store = SettingsStore::open(f, quiet);
            // 400 values of 200 characters make at least 80000 bytes, so the place torn below lies
            // well inside the file. The block closes the store first, so no open connection can
            // write over the damage.
            for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
        }
        std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
        // Bytes 12388 to 14387 are overwritten, which with pages of 4096 bytes is the inside of
        // the fourth page; the header stays whole.
        io.seekp(4096 * 3 + 100);
        io << std::string(2000, '\xee');
    };
    // The two lambdas have different types, so both are wrapped in std::function to stand in one
    // list.
    for (const auto& damage :
         {std::function<void(const fs::path&)>(headerOnly), std::function<void(const fs::path&)>(tornPage)}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        damage(file);
        // The check must leave the file in place, since the open below still has to find the
        // damage and move it.
        ASSERT_EQ(checkSettingsFile(file).state, SettingsFileState::Damaged);
        LogCapture lines(log);
        auto store = SettingsStore::open(file, log);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_TRUE(lines.contains("moved to"));
        EXPECT_FALSE(store->isInMemory());
        EXPECT_FALSE(store->hasKey("isSound"));
        store->setInt("isSound", 1);
        store.reset();
        // Opening once more shows that the fresh file is sound: the value is there, and the count
        // of one below means this open moved nothing.
        EXPECT_EQ(SettingsStore::open(file, log)->getInt("isSound"), 1);
        EXPECT_EQ(asideCount(dir), 1);
    }
}

TEST_F(SettingsFixture, WhatIsNotASettingsFileIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        // Text that the single log line must contain.
        const char* reason;
    };
    const Case cases[] = {
        {"a folder with a file in it",
         [](const fs::path& p) {
             fs::create_directories(p);
             std::ofstream(p / "photo.png") << "keep me";
         },
         "is a directory"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {"a text file", [](const fs::path& p) { std::ofstream(p) << "notes the player keeps\n"; },
         "is not an SQLite database"},
        {"another program's database",
         [](const fs::path& p) { execSql(p, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('ann')"); },
         "is another program's database"},
        {"a settings table of another shape",
         [](const fs::path& p) { execSql(p, "CREATE TABLE settings(name TEXT, colour TEXT)"); },
         "is another program's database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        // Only a regular file is read for comparison: opening a pipe that has no writer would
        // block the test, and a folder has no bytes of its own to read.
        const bool regular = fs::is_regular_file(file);
        const std::string before = regular ? bytesOf(file) : "";
        EXPECT_EQ(checkSettingsFile(file).state, SettingsFileState::Refused);

        LogCapture lines(log);
        auto store = SettingsStore::open(file, log);
        EXPECT_TRUE(store->isInMemory());
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_TRUE(lines.contains(c.reason)) << lines.lines()[0];
        EXPECT_TRUE(lines.contains("left as it is"));
        // The store works from memory here, so this write has to stay away from the file; the
        // comparison below would show it.
        store->setInt("currentMoney", 5);
        store.reset();

        EXPECT_EQ(asideCount(dir), 0);
        EXPECT_EQ(fs::is_regular_file(file), regular);
        if (regular) {
            EXPECT_EQ(bytesOf(file), before) << "not one byte changed, no settings table added";
        }
        if (fs::is_directory(file)) {
            EXPECT_EQ(bytesOf(file / "photo.png"), "keep me");
        }
        // Even a look into another program's database must not leave a journal file beside it.
        EXPECT_FALSE(fs::exists(dir / "settings.db-wal"));
    }
}

TEST_F(SettingsFixture, ASettingsFileOfAnEarlierRunIsUsable) {
    EXPECT_EQ(checkSettingsFile(file).state, SettingsFileState::Missing);
    writeSettings(file);
    EXPECT_EQ(checkSettingsFile(file).state, SettingsFileState::Usable);
    // The temporary stream creates a file of zero bytes and closes it at once. SQLite takes such a
    // file as a new database, so it counts as usable.
    std::ofstream(dir / "empty.db");
    EXPECT_EQ(checkSettingsFile(dir / "empty.db").state, SettingsFileState::Usable);
}

// Where the file or its folder is closed to writing (run as a user without
// root's rights): what the store reads, whether it says it cannot save, and
// what it leaves behind.
TEST_F(SettingsFixture, UnwritablePlacesAreReadAndNothingIsClaimedMoved) {
    // The child gives up root for kNobody, so as root a place is closed to that user by ownership;
    // otherwise the test's own user loses the write permission.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        std::string expected;  // what the child finds
    };
    const Case cases[] = {
        {"a read-only file",
         [root](const fs::path& d, const fs::path& f) {
             writeSettings(f);
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             // The folder is opened to everybody so that the file's own mode is all that keeps the
             // child from writing.
             if (root) fs::permissions(d, fs::perms::all);
         },
         "money 1460 high 880 readOnly 1 saved 0 lines 1 cannotSave 1 moved 0"},
        {"a writable file in a closed folder",
         [root](const fs::path& d, const fs::path& f) {
             writeSettings(f);
             if (root) {
                 // The file now belongs to the child's user and is writable to it, while the
                 // folder stays root's. So only the folder is closed, and no journal can be
                 // created beside the file.
                 ASSERT_EQ(::chown(f.c_str(), test::kNobody, test::kNobody), 0);
             }
             fs::permissions(d, root ? fs::perms(0755) : fs::perms(0555));
         },
         "money 1460 high 880 readOnly 1 saved 0 lines 1 cannotSave 1 moved 0"},
        {"no file in a closed folder",
         [root](const fs::path& d, const fs::path&) { fs::permissions(d, root ? fs::perms(0755) : fs::perms(0555)); },
         "money 0 high 0 readOnly 0 saved 1 lines 1 cannotSave 0 moved 0"},
        {"a damaged file in a closed folder",
         [root](const fs::path& d, const fs::path& f) {
             std::ofstream(f, std::ios::binary) << "SQLite format 3" + std::string(1, '\0') + std::string(3000, '\x01');
             fs::permissions(d, root ? fs::perms(0755) : fs::perms(0555));
         },
         "money 0 high 0 readOnly 0 saved 1 lines 1 cannotSave 0 moved 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have left the folder at 0555, and without the write permission its
        // content could not be removed.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir, file);
        const std::string before = fs::exists(file) ? bytesOf(file) : "";
        // A failed expectation in the child would not reach this process, so the child returns
        // text and the comparison is made here. The store is opened after the fork, as an SQLite
        // connection must not be carried across one.
        const std::string found = test::runUnprivileged([&] {
            Log childLog;
            LogCapture lines(childLog);
            auto store = SettingsStore::open(file, childLog);
            // Both values are read before the first write, so they show what came from the file.
            const int money = store->getInt("currentMoney"), high = store->getInt("highScore");
            const bool saved = store->setInt("currentMoney", money + 10);  // kept for the run only
            const bool kept = store->getInt("currentMoney") == money + 10;
            store->setInt("highScore", 9999);  // no second complaint
            store.reset();
            std::ostringstream out;
            // "readOnly" is worked out from behaviour: the write reported failure, yet the new
            // value reads back. For the read-only file setInt returns false and getInt gives 1470,
            // so it prints 1 and saved prints 0. With a damaged file in a closed folder the write
            // reports success, which gives 0 and 1.
            out << "money " << money << " high " << high << " readOnly " << (!saved && kept) << " saved " << saved
                << " lines " << lines.lines().size() << " cannotSave " << lines.contains("progress cannot be saved")
                << " moved " << lines.contains("moved to");
            return out.str();
        });
        EXPECT_EQ(found, c.expected);
        // The child's writes, 9999 among them, must not have changed the file, nor created one
        // where there was none.
        EXPECT_EQ(fs::exists(file) ? bytesOf(file) : "", before);
        EXPECT_EQ(asideCount(dir), 0);
    }
}

}  // namespace
}  // namespace taxi
