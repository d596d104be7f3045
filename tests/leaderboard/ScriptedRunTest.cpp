// The game itself, headless against the real taxi-services: one run plays a
// round with the built-in driver, a scripted run submits its best score from
// the main menu under a typed name, and a second scripted run opens the
// leaderboard from the main menu and takes its screenshot; the service then
// holds the row with the name, icon and stars.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../web/FrameDriver.h"
#include "../web/LiveServicesTest.h"
#include "leaderboard/ScoreService.h"
#include "leaderboard/SubmitScoreUI.h"

// POSIX leaves it to the program to declare this; it is handed to posix_spawn so that the game
// inherits the test's environment.
extern char** environ;

namespace taxi::test {
namespace {

// Each run is a separate process, and they share one settings file and one service. That is how
// the best score of the first run reaches the second.
class ScriptedRun : public LiveServicesTest {
protected:
    void SetUp() override {
        LiveServicesTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked here. dir then stays empty and TearDown has nothing to remove.
        if (IsSkipped() || HasFatalFailure()) return;
        // The process id keeps test processes running at the same time out of each other's
        // settings and logs.
        dir = std::filesystem::temp_directory_path() / ("taxi-scripted-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    /// Runs the game with the shared settings and services; its exit status (-1: not started).
    int runTaxi(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {TAXI_EXE, "--headless", "--prefs", (dir / "settings.db").string(), "--services", services->url()});
        // These pointers lead into the strings of args, which must not change until the spawn is
        // done. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (dir / "taxi.log").string();
        // Opened for appending, so the log gathers the output of all runs of a test.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Has to follow the open: actions run in order, and stderr should join the log and not the
        // test's own stdout.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, TAXI_EXE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        int status = 0;
        // A signal can interrupt the wait while the child still runs, so it is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // A run ended by a signal has no exit status and also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const char* name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a run reads it.
        std::ofstream(path) << text;
        return path.string();
    }
    std::string output() const {
        std::ifstream in(dir / "taxi.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir;
};

TEST_F(ScriptedRun, ARoundsBestScoreIsSubmittedAndRanked) {
    // The fixed seed is there to keep the round repeatable; its best score stays in the shared
    // settings.
    ASSERT_EQ(runTaxi({"--scene", "Scene_Game", "--autopilot", "--seconds", "60", "--seed", "3"}), 0) << output();

    // Each line starts with its time. The two seconds between SubmitButton and OkName leave room
    // for the service's answer.
    const std::string submit = script("submit.txt",
                                      "1 tap UI Root/MainMenu/BottomRight/Button_SubmitScore\n"
                                      "2 type Night Owl\n"
                                      "2.5 tap UI Root/Panel - SubmitBoard/Board/Icon List/Icon_7\n"
                                      "3 tap UI Root/Panel - SubmitBoard/Board/SubmitButton\n"
                                      "5 tap UI Root/Panel - SubmitBoard/Board/OkName\n"
                                      "6 quit\n");
    ASSERT_EQ(runTaxi({"--scene", "Scene_MainMenu", "--script", submit}), 0) << output();
    EXPECT_NE(output().find("text Score saved"), std::string::npos) << output();

    const std::string shot = (dir / "leaderboard.png").string();
    // The screenshot waits three seconds after the tap so that the list can arrive and be drawn.
    const std::string board = script("board.txt",
                                     "1 tap UI Root/MainMenu/BottomRight/Button_Leaderboard\n"
                                     "4 screenshot " +
                                         shot +
                                         "\n"
                                         "4.5 back\n"
                                         "6 quit\n");
    ASSERT_EQ(runTaxi({"--scene", "Scene_MainMenu", "--script", board, "--size", "640x360"}), 0) << output();
    // An empty picture of one colour would compress to far less than this.
    EXPECT_GT(std::filesystem::file_size(shot), 10'000u);

    // What the service now ranks.
    FrameDriver driver;
    ScoreService client(&driver.web, driver.runtime.log(), services->url());
    ScoreListOutcome list;
    // The routine writes into list by reference while the driver steps, so list has to outlive it.
    // The uid is not the game's, so the row is looked up by name.
    driver.host.startRoutine(client.getscore(ScoreService::scoreListForm(ScoreService::kGameId, "someone"), list));
    ASSERT_TRUE(driver.stepUntil([&] { return list.done; }));
    ASSERT_FALSE(list.failed);
    const auto row = std::find_if(list.list.rows.begin(), list.list.rows.end(),
                                  [](const ScoreRow& r) { return r.name() == "Night Owl"; });
    ASSERT_NE(row, list.list.rows.end());
    const int score = std::stoi(row->score());
    // The exact score depends on the round, so it is only checked to be positive; the stars are
    // then worked out from the score that came back.
    EXPECT_GT(score, 0);
    EXPECT_EQ(row->iconid, 7);
    EXPECT_EQ(row->star, SubmitScoreUI::StarsFor(score));
}

}  // namespace
}  // namespace taxi::test
