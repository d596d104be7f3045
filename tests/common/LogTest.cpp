// The shared log: lines reach the sink whole from several threads, time
// stamps are UTC when asked for, and captures restore the sink.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/UtcTime.h"

namespace taxi {
namespace {

// Pins the UTC formats, then gives Log sinks that collect lines in a vector, to see what arrives
// from several threads and what a LogCapture holds back.
TEST(UtcTime, Stamps) {
    EXPECT_EQ(utcStamp(0), "1970-01-01T00:00:00Z");
    // 3661 seconds is one hour, one minute and one second, so each time field reads 01.
    EXPECT_EQ(utcStamp(1767225600 + 3661), "2026-01-01T01:01:01Z");
    EXPECT_EQ(utcFileStamp(1767225600 + 3661), "20260101-010101");
}

TEST(Log, StampedLinesFromManyThreadsArriveWhole) {
    std::vector<std::string> lines;
    // The sink takes no lock of its own, so the vector stays intact only if Log calls it from one
    // thread at a time.
    Log log([&lines](std::string_view line) { lines.emplace_back(line); });
    log.setTimeStamps(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) log.print("thread ", t, " line ", i);
        });
    // Joining first makes it sound to read the vector without a lock; 4 threads of 200 lines make
    // 800.
    for (auto& t : threads) t.join();
    ASSERT_EQ(lines.size(), 800u);
    EXPECT_EQ(log.count(), 800u);
    const std::regex shape(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ thread [0-3] line \d+)");
    for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, shape)) << line;
}

TEST(Log, CaptureTakesTheLinesAndGivesTheSinkBack) {
    std::vector<std::string> outside;
    Log log([&outside](std::string_view line) { outside.emplace_back(line); });
    {
        LogCapture capture(log);
        log.line("inside");
        EXPECT_TRUE(capture.contains("ins"));
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    // The capture ended with its scope, so this line reaches the first sink again.
    log.line("after");
    EXPECT_EQ(outside, (std::vector<std::string>{"after"}));
}

}  // namespace
}  // namespace taxi
