// The stored settings: typed values, durability across reopen and a killed
// process, no allocation for writes of known keys.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/Log.h"
#include "platform/settings/SettingsStore.h"
#include "settings/SettingsFixture.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using test::SettingsFixture;

// Drives SettingsStore through its public calls and judges durability by opening the file again:
// after the store was closed, while it is still open, or after the process that wrote it was
// killed. Writes made while a Batch lives belong together, so the batches end before the flush or
// the reopening that checks them. For the allocation tests the keys are first written or reserved,
// and an AllocationScope then counts over further rounds of writes.
TEST_F(SettingsFixture, ValuesRoundTripAndMissingKeysReadAsZero) {
    auto store = SettingsStore::open(file, log);
    EXPECT_FALSE(store->isInMemory());
    EXPECT_FALSE(store->isReadOnly());
    EXPECT_EQ(store->getInt("nothing"), 0);
    EXPECT_EQ(store->getFloat("nothing"), 0.0f);
    EXPECT_EQ(store->getString("nothing"), "");
    EXPECT_FALSE(store->hasKey("nothing"));

    // The lowest int, written as a subtraction because 2147483648 does not fit an int and so
    // cannot be negated as one.
    store->setInt("currentMoney", -2147483647 - 1);
    store->setFloat("volume", 0.25f);
    store->setString("NameId", "Ann #1, \"quoted\"\n");
    EXPECT_EQ(store->getInt("currentMoney"), -2147483647 - 1);
    EXPECT_EQ(store->getFloat("volume"), 0.25f);
    EXPECT_EQ(store->getString("NameId"), "Ann #1, \"quoted\"\n");
    // A key holds one type: reading it as another gives the empty value.
    EXPECT_EQ(store->getInt("volume"), 0);
    EXPECT_EQ(store->getString("currentMoney"), "");

    // Writing another type replaces the value: the number is gone and reads as 0 from here on.
    store->setString("currentMoney", "now text");
    EXPECT_EQ(store->getInt("currentMoney"), 0);
    EXPECT_TRUE(store->deleteKey("volume"));
    EXPECT_FALSE(store->hasKey("volume"));
    EXPECT_TRUE(store->flush());
}

TEST_F(SettingsFixture, WritesSurviveReopen) {
    {
        auto store = SettingsStore::open(file, log);
        store->setInt("highScore", 4200);
        store->setInt("gone", 1);
        store->deleteKey("gone");
        store->setFloat("volume", 0.5f);
        store->setString("NameId", "Ann");
        store->setString("NameId", "Bo");
        // Declared after the store, so it is destroyed first at the closing brace and the batch
        // ends while the store is still open.
        SettingsStore::Batch batch(*store);
        store->setInt("a", 1);
        store->setString("b", "two");
    }
    auto again = SettingsStore::open(file, log);
    EXPECT_EQ(again->getInt("highScore"), 4200);
    EXPECT_EQ(again->getFloat("volume"), 0.5f);
    EXPECT_EQ(again->getString("NameId"), "Bo");
    EXPECT_EQ(again->getInt("a"), 1);
    EXPECT_EQ(again->getString("b"), "two");
    EXPECT_FALSE(again->hasKey("gone"));
    again->deleteAll();
    again.reset();
    EXPECT_FALSE(SettingsStore::open(file, log)->hasKey("highScore"));
}

TEST_F(SettingsFixture, FlushPutsEveryWriteOnDiskWhileTheStoreStaysOpen) {
    auto store = SettingsStore::open(file, log);
    for (int i = 1; i <= 200; ++i) {
        SettingsStore::Batch batch(*store);
        store->setInt("a", i);
        store->setInt("b", i);
    }
    // The store stays open below, so closing it cannot be what brought the values to disk; the
    // flush has to do it.
    ASSERT_TRUE(store->flush());
    // A second connection sees the file as it is on disk.
    auto reader = SettingsStore::open(file, log);
    EXPECT_EQ(reader->getInt("a"), 200);
    EXPECT_EQ(reader->getInt("b"), 200);
}

// A child writes pairs in batches and reports each value once flush() has
// returned; it is killed at some point while it keeps writing. Every reported
// value is on disk and no batch is split.
TEST_F(SettingsFixture, AcknowledgedWritesAndWholeBatchesSurviveAKill) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        // The store is opened only in the child, after the fork, because an SQLite connection must
        // not be shared across one.
        Log quiet;
        auto store = SettingsStore::open(file, quiet);
        // Has no end of its own: the child must never return into the test runner, so it leaves by
        // the kill or by _exit.
        for (int i = 1;; ++i) {
            {
                SettingsStore::Batch batch(*store);
                store->setInt("pairA", i);
                store->setString("pairText", std::to_string(i));
                store->setInt("pairB", i);
            }
            // Reports 25, 50, 75 and so on, each after the flush that covers it, so a number in
            // the pipe means that pair is on disk.
            if (i % 25 == 0) {
                store->flush();
                if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
    }
    ::close(acks[1]);
    int acknowledged = 0;
    // Stops at 500, the twentieth report. The parent has closed its writing end, so if the child
    // dies early read returns 0 and the loop ends instead of waiting for ever.
    for (int got = 0; acknowledged < 500 && ::read(acks[0], &got, sizeof got) == sizeof got;) acknowledged = got;
    ::kill(child, SIGKILL);
    ::close(acks[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GE(acknowledged, 500);

    auto store = SettingsStore::open(file, log);
    const int a = store->getInt("pairA");
    // The child goes on writing after its last report, so the file may be ahead of it but never
    // behind.
    EXPECT_GE(a, acknowledged);
    EXPECT_EQ(store->getInt("pairB"), a);
    // The text is written between the two numbers, so a batch cut at any point would show as a
    // mismatch here or above.
    EXPECT_EQ(store->getString("pairText"), std::to_string(a));
}

TEST_F(SettingsFixture, WritesOfKnownKeysAllocateNothing) {
    auto store = SettingsStore::open(file, log);
    const char* keys[] = {"currentMoney", "highScore", "totalDistance", "totalCrash", "currentCarState_long_key"};
    auto writeAll = [&](int round) {
        SettingsStore::Batch batch(*store);
        for (const char* key : keys) store->setInt(key, round);
        store->setFloat("volume", 0.1f * static_cast<float>(round % 7));
        // Even rounds write the short name and odd ones the long, so the four warm-up rounds store
        // both lengths before the counting starts.
        store->setString("NameId", round % 2 ? "a longer player name than fits inline" : "short");
    };
    // The keys are known after the first writes, as after a first start.
    for (int round = 0; round < 4; ++round) {
        writeAll(round);
        store->flush();
    }
    test::AllocationScope scope;
    for (int round = 4; round < 300; ++round) {
        writeAll(round);
        store->flush();
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(store->getInt("highScore"), 299);
}

TEST_F(SettingsFixture, AReservedTextComesGrowsAndGoesWithoutAllocating) {
    auto store = SettingsStore::open(file, log);
    // Room for 4096 characters covers the longest text below, which has 1200.
    store->reserveString("queue", 4096);
    EXPECT_FALSE(store->hasKey("queue")) << "reserving writes nothing";
    store->setInt("other", 1);  // another key's write in the same batches
    const std::string text(3000, 'q');
    std::size_t made = 0;
    for (int round = 0; round < 23; ++round) {
        test::AllocationScope scope;
        store->setInt("other", round);
        // The length grows from 100 to 1200 in steps of 100 and then falls back to 100, so the
        // text both grows and shrinks.
        store->setString("queue", std::string_view(text).substr(0, 100 + 100 * static_cast<std::size_t>(round % 12)));
        store->flush();
        // Deletes after rounds 3, 7, 11, 15 and 19, so the key has to come back in the next round
        // without allocating.
        if (round % 4 == 3) store->deleteKey("queue");
        store->flush();
        made += scope.count();
    }
    EXPECT_EQ(made, 0u);
    // The last round is 22: 22 % 12 is 10, which gives 100 + 1000 characters, and 22 % 4 is 2, so
    // the key is not deleted after it.
    EXPECT_EQ(store->getString("queue"), text.substr(0, 1100));
    store.reset();
    auto reopened = SettingsStore::open(file, log);
    EXPECT_EQ(reopened->getString("queue"), text.substr(0, 1100));
    EXPECT_EQ(reopened->getInt("other"), 22);
}

TEST_F(SettingsFixture, InMemoryStoreKeepsValuesForTheRun) {
    auto store = SettingsStore::inMemory(log);
    EXPECT_TRUE(store->isInMemory());
    EXPECT_TRUE(store->setInt("k", 5));
    EXPECT_EQ(store->getInt("k"), 5);
    // In memory, setInt reports success but flush does not, so a caller can tell that the values
    // will not last.
    EXPECT_FALSE(store->flush()) << "nothing reaches a disk";
}

}  // namespace
}  // namespace taxi
