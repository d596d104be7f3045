// Ending the game from outside: SIGTERM and SIGINT are caught while the
// handlers live; a running headless round sent either one saves its progress
// as on quit, prints its report and exits with 128 + the signal's number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/QuitSignals.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;

TEST(QuitSignals, RecordTheFirstSignalAndGiveBackThePreviousHandlers) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        const QuitSignals signals;
        EXPECT_EQ(signals.received(), 0);
        ASSERT_EQ(raise(SIGINT), 0);  // caught: the test goes on
        EXPECT_EQ(signals.received(), SIGINT);
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_EQ(signals.received(), SIGINT) << "the first one is kept";
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    const QuitSignals again;
    EXPECT_EQ(again.received(), 0) << "a new run starts with none";
    EXPECT_EQ(QuitSignals::exitStatus(SIGTERM), 143);
    EXPECT_EQ(QuitSignals::exitStatus(SIGINT), 130);
}

// TAXI_BUILD_DIR when set; otherwise the build folder above tests/, where
// this test binary lives.
std::string gameExecutable() {
    if (const char* dir = std::getenv("TAXI_BUILD_DIR")) return std::string(dir) + "/taxi";
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "taxi").string();
}

// One integer of a settings file another process may be writing; none when
// the file or the key is not there yet.
std::optional<long long> storedInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

std::optional<long long> reportedInt(const std::string& report, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return std::nullopt;
    return std::stoll(m[1]);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game as a child process, its output in files; killed if a test leaves it running.
class Game {
public:
    Game(const fs::path& dir, std::vector<std::string> args) : out_(dir / "out.txt"), err_(dir / "err.txt") {
        const std::string exe = gameExecutable();
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void signal(int sig) const { kill(pid_, sig); }
    /// The wait status once the game has ended, waiting up to `seconds`.
    std::optional<int> wait(int seconds) {
        for (int i = 0; i < seconds * 20 && !status_; ++i) {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) == pid_)
                status_ = st;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return status_;
    }
    [[nodiscard]] bool running() { return !wait(0); }
    std::string out() const { return readFile(out_); }
    std::string err() const { return readFile(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class QuitSignalRun : public ::testing::TestWithParam<int> {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("taxi-quit-signal-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(QuitSignalRun, ARoundEndedBySignalIsSavedAsOnQuit) {
    const int sig = GetParam();
    const fs::path prefs = dir / "settings.db";
    Game game(dir, {"--headless", "--seconds", "100000", "--scene", "Scene_Game", "--autopilot", "--seed", "5",
                    "--report", "--prefs", prefs.string(), "--services", "http://127.0.0.1:9"});
    // The round saves every ten seconds of play: once it has, the taxi is on the road.
    bool driving = false;
    for (int i = 0; i < 2400 && !driving && game.running(); ++i) {
        driving = storedInt(prefs, "totalDistance").value_or(0) > 0;
        if (!driving) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(driving) << game.err();
    game.signal(sig);

    const std::optional<int> status = game.wait(120);
    ASSERT_TRUE(status) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + sig);
    EXPECT_NE(game.err().find("progress saved"), std::string::npos) << game.err();

    // What the run ended with is what the next launch will read.
    const std::string report = game.out();
    for (const char* key :
         {"totalCrash", "totalDistance", "totalDelivery", "totalCarValue", "currentMoney", "highScore"}) {
        SCOPED_TRACE(key);
        const std::optional<long long> reported = reportedInt(report, key);
        ASSERT_TRUE(reported) << report.substr(0, 400);
        EXPECT_EQ(storedInt(prefs, key), reported);
    }
    EXPECT_GT(reportedInt(report, "totalDistance").value_or(0), 0);
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, QuitSignalRun, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

}  // namespace
}  // namespace taxi
