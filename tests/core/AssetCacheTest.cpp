// The on-disk cache of generated art: what is stored comes back; damaged,
// foreign, truncated or other-generator files read as missing and are
// replaced by the next store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/Log.h"
#include "platform/core/AssetCache.h"

namespace taxi {
namespace {

// Gives each test a cache folder of its own, named after the running test, so entries stored by
// one test can't be found by another. The folder is only cleared here, not created: making it is
// left to the cache, or to a test that needs something in place beforehand.
class AssetCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("asset-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since TearDown would not have run
        // then.
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Has to match the cache's own naming, key plus ".bin", because the tests spoil and inspect
    // entries directly on disk.
    std::filesystem::path file(const char* name) const { return folder / (std::string(name) + ".bin"); }
    static std::vector<std::uint8_t> bytes(std::size_t n) {
        std::vector<std::uint8_t> b(n);
        // Steps by 7 modulo 256, so neighbouring bytes differ and a payload shifted by one byte
        // doesn't compare equal: index 36 gives 255, index 37 wraps to 6.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return b;
    }

    Log log;
    std::filesystem::path folder;
};

TEST_F(AssetCacheTest, WhatIsStoredComesBackUnderTheSameKeyOnly) {
    AssetCache cache(folder, 42, log);
    EXPECT_FALSE(cache.load("music"));
    const auto payload = bytes(1000);
    cache.store("music", payload);
    ASSERT_TRUE(cache.load("music"));
    EXPECT_EQ(*cache.load("music"), payload);
    // Same folder and key, only the generator number differs, so the number alone must make the
    // entry a miss.
    EXPECT_FALSE(AssetCache(folder, 43, log).load("music")) << "changed generators ignore the old file";
    EXPECT_TRUE(std::filesystem::is_regular_file(file("music")));
    EXPECT_FALSE(std::filesystem::exists(file("music").string() + ".tmp"));
}

TEST_F(AssetCacheTest, DamagedForeignOrTruncatedFilesReadAsMissingAndAreReplaced) {
    AssetCache cache(folder, 7, log);
    const auto payload = bytes(4096);
    struct Case {
        const char* what;
        // Damages the good entry at the given path in one particular way.
        std::function<void(const std::filesystem::path&)> spoil;
    };
    const Case cases[] = {
        {"a flipped payload byte",
         [](const std::filesystem::path& p) {
             // Opening with both in and out keeps the existing contents; out alone would truncate
             // the file and test a different fault.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             // This is sure to change a payload byte kept as it was given: bytes() first yields
             // 0x55 at index 158, and the byte at file offset 100 can't have an index above 100.
             f.put('\x55');
         }},
        {"cut short", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 50); }},
        {"grown", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "x"; }},
        {"another program's file",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << "GIF89a..."; }},
        {"empty", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }},
        {"a folder in its place",
         [](const std::filesystem::path& p) {
             // The file has to go first, as a directory can't be created over it.
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(file("sprites"), ec);
        // Every case starts from a good entry, so the miss that follows comes from the damage and
        // not from an absent file.
        cache.store("sprites", payload);
        c.spoil(file("sprites"));
        EXPECT_FALSE(cache.load("sprites"));
        // For the folder case only the miss is checked, since store() isn't expected to clear a
        // directory out of the way.
        if (std::filesystem::is_directory(file("sprites"))) continue;  // not ours to remove
        cache.store("sprites", payload);
        ASSERT_TRUE(cache.load("sprites"));
        EXPECT_EQ(*cache.load("sprites"), payload);
    }
}

// Reads the raw bytes without skipping whitespace. A file that can't be opened gives an empty
// string.
std::string contentsOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AssetCacheTest, TheFolderIsTheUsersAlone) {
    namespace fs = std::filesystem;
    AssetCache cache(folder, 3, log);
    cache.store("engine", bytes(10));
    // The mask drops the set-id and sticky bits, leaving just the rwx bits to compare with 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // A folder left open to others by an older run is closed before use.
    fs::permissions(folder, fs::perms::all);
    // The same cache object is used again, so the permissions must be put right on a later store
    // too, not only when the folder is first made.
    cache.store("skid", bytes(10));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(cache.load("skid"));
}

// Whatever was planted under the names a write could use, the entry is
// written to a file of its own and nothing else is touched.
TEST_F(AssetCacheTest, WritesNeverFollowAPlantedLink) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    // Lies beside the cache folder, not in it, so TearDown doesn't clear it and the test removes
    // it itself at the end.
    const auto victim = folder.parent_path() / (folder.filename().string() + "-victim");
    std::ofstream(victim) << "someone else's file";
    // The link sits at the entry's name plus ".tmp". A write that simply opened that name would go
    // through the link and overwrite the victim.
    fs::create_symlink(victim, file("sprites").string() + ".tmp");
    AssetCache cache(folder, 9, log);
    const auto payload = bytes(300);
    cache.store("sprites", payload);
    EXPECT_EQ(contentsOf(victim), "someone else's file");
    ASSERT_TRUE(cache.load("sprites"));
    EXPECT_EQ(*cache.load("sprites"), payload);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("sprites"))));
    std::size_t files = 0;
    // symlink_status looks at the link itself, so the planted link isn't counted whether or not it
    // is still there. The one regular file left is the sprites entry.
    for (const auto& e : fs::directory_iterator(folder)) files += fs::is_regular_file(e.symlink_status()) ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    fs::remove(victim);
}

TEST_F(AssetCacheTest, AnEntryThatIsALinkOrNotAPlainFileIsRebuilt) {
    namespace fs = std::filesystem;
    AssetCache cache(folder, 5, log);
    const auto payload = bytes(500);
    // Differs from the payload in length, so data served or written through the link would show up
    // in the comparisons.
    const auto other = bytes(200);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    // The first link leads to an entry that is valid in itself, so the refusal must rest on the
    // kind of file and not on its contents. The device never reaches an end, and a plain blocking
    // open of the pipe for reading would wait for a writer, so following either could hang the
    // test.
    const Case cases[] = {
        {"a link to another good entry", [&](const fs::path& p) { fs::create_symlink(file("other"), p); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link that leads nowhere", [](const fs::path& p) { fs::create_symlink("/nonexistent/entry", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache.store("other", other);
        std::error_code ec;
        // Removes the link or pipe itself, never what a link points to.
        fs::remove(file("sprites"), ec);
        c.plant(file("sprites"));
        EXPECT_FALSE(cache.load("sprites"));
        cache.store("sprites", payload);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("sprites"))));
        ASSERT_TRUE(cache.load("sprites"));
        EXPECT_EQ(*cache.load("sprites"), payload);
        ASSERT_TRUE(cache.load("other"));
        EXPECT_EQ(*cache.load("other"), other) << "the link's target is left alone";
    }
}

TEST_F(AssetCacheTest, AFolderThatCannotBeMadeOnlyMeansNoCache) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "blocker") << "a file where the folder should be";
    // The path names a regular file, so no directory can be made there. Both stores must return
    // without throwing, and the load is simply a miss.
    AssetCache cache(folder / "blocker", 1, log);
    cache.store("engine", bytes(10));
    cache.store("skid", bytes(10));
    EXPECT_FALSE(cache.load("engine"));
}

TEST(ByteReader, ReadsWhatWasWrittenAndFailsPastTheEnd) {
    ByteWriter w;
    w.put<std::int32_t>(-5);
    w.putString("crash_1");
    const std::vector<std::int16_t> samples{1, -2, 3};
    w.putArray(std::span<const std::int16_t>(samples));
    ByteReader r(w.bytes());
    std::int32_t n = 0;
    std::string s;
    std::vector<std::int16_t> back;
    // Values must be read in the order they were written. The 10 is the most elements getArray
    // accepts, and three are stored.
    ASSERT_TRUE(r.get(n) && r.getString(s) && r.getArray(back, 10));
    EXPECT_EQ(n, -5);
    EXPECT_EQ(s, "crash_1");
    EXPECT_EQ(back, samples);
    EXPECT_TRUE(r.done());
    EXPECT_FALSE(r.get(n));
    // A failed read makes done() false even though every byte was used up, so one check after a
    // series of reads covers both errors and leftover data.
    EXPECT_FALSE(r.done());
    // An empty array reads back as one, into a vector that has no room yet.
    ByteWriter none;
    none.putArray(std::span<const std::int16_t>());
    ByteReader emptyReader(none.bytes());
    std::vector<std::int16_t> nothing;
    EXPECT_TRUE(emptyReader.getArray(nothing, 10));
    EXPECT_TRUE(nothing.empty());
    EXPECT_TRUE(emptyReader.done());
    ByteReader capped(w.bytes());
    ASSERT_TRUE(capped.get(n) && capped.getString(s));
    // Three elements are stored and two allowed, so the whole read is refused, not cut to fit.
    EXPECT_FALSE(capped.getArray(back, 2)) << "more elements than allowed";
}

}  // namespace
}  // namespace taxi
