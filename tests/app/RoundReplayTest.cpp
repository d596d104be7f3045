// Rounds replay exactly: a windowed run steps a fixed 1/60 s a frame
// whatever its frame rate; a round the game recorded replays headless in a
// new process to the same score, distance and crashes; a recording is only
// replayed by the build that made it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// Starts the game as a child process and judges it by its exit status, the report on its stdout
// and the settings database it leaves. The replay test passes the recording from the first run's
// database through a text file to a second process, which gets a database of its own, and then
// compares the two reports. Reports and databases may be read only once the child has ended, which
// run() ensures by waiting for it.
extern char** environ;

namespace taxi {
namespace {

namespace fs = std::filesystem;

// TAXI_BUILD_DIR wins if set. Otherwise the game is looked for one directory above the test
// binary's own: /b/tests/unit leads to /b/taxi.
std::string gameExecutable() {
    if (const char* dir = std::getenv("TAXI_BUILD_DIR")) return std::string(dir) + "/taxi";
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "taxi").string();
}

class RoundReplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("taxi-round-replay-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code passed in, a failed removal is ignored instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the game; its exit status, with stdout in `report` (stderr to a log).
    int run(std::vector<std::string> args, std::string& report) {
        args.insert(args.begin(), gameExecutable());
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Truncating matters because one test runs the game several times, and each run must leave
        // only its own report.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        // Takes argv[0] as a path without searching PATH, and returns an error number instead of
        // setting errno. The child inherits this process's environment.
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        int status = 0;
        // A signal can interrupt the wait; without the retry the status would be read before the
        // child had ended.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        std::ifstream in(out);
        report.assign(std::istreambuf_iterator<char>(in), {});
        // A child killed by a signal gives -1, the same as one that could not be started, so a
        // crash cannot pass for an exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static std::optional<double> number(const std::string& report, const std::string& key) {
        std::smatch m;
        // Matches the quoted key with the colon and number right after it: "frames":60 gives 60.
        // The key enters the pattern unescaped, so it must be a plain name.
        if (!std::regex_search(report, m, std::regex("\"" + key + "\":(-?[0-9.eE+-]+)"))) return std::nullopt;
        return std::stod(m[1]);
    }
    // Gives an empty string when the database, the table or the key is missing, so callers check
    // for empty before using the value.
    std::string stored(const char* key) const {
        sqlite3* db = nullptr;
        std::string value;
        if (sqlite3_open_v2((dir / "p.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
                // Copies the text out, because SQLite's buffer is gone once the statement is
                // finalized.
                if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            // Finalizing a null statement does nothing, so this also serves when the prepare
            // failed.
            sqlite3_finalize(st);
        }
        // SQLite can hand back a handle even when opening fails, so the close stands outside the
        // success branch.
        sqlite3_close(db);
        return value;
    }

    fs::path dir;
};

TEST_F(RoundReplay, AWindowedRunStepsAFixedSixtiethOfASecondAFrame) {
    std::string report;
    // Drawn frames take what they take here; each still advances the game by 1/60 s.
    ASSERT_EQ(run({"--scene", "Scene_TestTrack", "--size", "320x180", "--quality", "low", "--script",
                   script("quit.txt", "1 quit\n"), "--prefs", (dir / "w.db").string(), "--report"},
                  report),
              0)
        << report;
    const auto frames = number(report, "frames"), simulated = number(report, "simulatedSeconds");
    ASSERT_TRUE(frames && simulated) << report;
    // The script quits at one second, which takes 60 steps of 1/60 s however long each frame took
    // to draw.
    EXPECT_GE(*frames, 60);
    EXPECT_NEAR(*simulated, *frames / 60.0, 1e-4) << report;
}

TEST_F(RoundReplay, ARecordedRoundReplaysToTheSameScoreDistanceAndCrashes) {
    std::string live;
    // The built-in driver plays half a minute, then the round is left through the pause menu.
    ASSERT_EQ(run({"--headless", "--scene", "Scene_Game", "--autopilot", "--seed", "7", "--script",
                   script("round.txt", "30 back\n+0.5 tap UI Root/GamePause/Background_Pause/MainMenu\n+1 quit\n"),
                   "--prefs", (dir / "p.db").string(), "--report"},
                  live),
              0);
    const std::string recording = stored("ScoreReplay");
    ASSERT_FALSE(recording.empty()) << "the run's recording is kept for the submission";
    // The cast drops the decimals that std::to_string would print for a double: 1234 rather than
    // 1234.000000.
    EXPECT_EQ(stored("ScoreReplayScore"), std::to_string(static_cast<long long>(*number(live, "currentScore"))));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next process opens it.
    std::ofstream(dir / "recording.txt") << recording;

    std::string replayed;
    ASSERT_EQ(run({"--headless", "--replay", (dir / "recording.txt").string(), "--prefs", (dir / "q.db").string(),
                   "--report"},
                  replayed),
              0)
        << replayed;
    // number() reads only numeric values, so the flags are looked for as text.
    EXPECT_NE(replayed.find("\"finished\":true"), std::string::npos) << replayed;
    EXPECT_NE(replayed.find("\"reached\":true"), std::string::npos) << replayed;
    for (const char* key : {"currentScore", "totalDistance", "totalCrash", "totalDelivery"})
        EXPECT_EQ(number(live, key), number(replayed, key)) << key;
    // Two scores of zero would also compare equal, so the round must have scored something.
    EXPECT_GT(*number(replayed, "currentScore"), 0);

    // Another build's recording (its id in the header changed) is not replayed.
    std::string other = recording;
    // In base64 the sixth character holds the last two bits of byte 3 and the first four of byte
    // 4. The text still decodes, which is why the exit status is 3 here and not the 2 of a damaged
    // recording.
    other[5] = other[5] == 'A' ? 'B' : 'A';
    std::ofstream(dir / "other.txt") << other;
    std::string refused;
    EXPECT_EQ(
        run({"--headless", "--replay", (dir / "other.txt").string(), "--prefs", (dir / "r.db").string(), "--report"},
            refused),
        3);
    EXPECT_NE(refused.find("\"problem\":\"unknown build\""), std::string::npos) << refused;
    // And a damaged one is refused outright.
    std::ofstream(dir / "bad.txt") << recording.substr(0, recording.size() / 2);
    EXPECT_EQ(run({"--headless", "--replay", (dir / "bad.txt").string(), "--prefs", (dir / "s.db").string()}, refused),
              2);
}

}  // namespace
}  // namespace taxi
