// Replay-verified scores against the real game: a round the game played
// (headless, seeded, its input recorded) and submitted is replayed by a
// worker in a process of its own and marked verified, and with verified_only
// the boards list it and not a score posted by hand; a recording of a build
// the server does not know stays unverified; a job whose worker is killed
// mid-replay goes to another worker once its lease runs out; a replay over
// its CPU, memory or wall-clock limit fails cleanly. On SQLite and, when
// TAXI_TEST_PG is set, on PostgreSQL.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "HttpClient.h"
#include "ReplayWorker.h"
#include "ScoreFields.h"
#include "ServiceHarness.h"

extern char** environ;

namespace taxi::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSave = "/vantic/games/savescore.aspx";
constexpr const char* kGet = "/vantic/games/getscore.aspx";

// Runs a program to its end with stdout (and stderr) in `log`; its exit status, -1 when it did not exit.
int runProgram(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<std::string> storedText(const fs::path& prefs, const char* key) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

// One round the game played and recorded: a seeded round driven by the
// built-in driver, left through the pause menu half a minute in, which
// stores the run's recording with the settings. Made once per build of the
// game and kept beside the test binary, since each case runs in a process of
// its own.
struct PlayedRound {
  fs::path dir;       // holds the settings file the round left
  std::string build;  // the game's build id
  std::string recording;
  int64_t score = 0;
  std::string problem;
};

PlayedRound readRound(const fs::path& dir, const std::string& build) {
  PlayedRound r;
  r.dir = dir;
  r.build = build;
  r.recording = storedText(dir / "p.db", "ScoreReplay").value_or("");
  r.score = std::stoll(storedText(dir / "p.db", "ScoreReplayScore").value_or("0"));
  if (r.recording.empty() || r.score <= 0) r.problem = "the round stored no recording";
  return r;
}

const PlayedRound& playedRound() {
  static const PlayedRound round = [] {
    PlayedRound r;
    const fs::path scratch = fs::temp_directory_path() / ("taxi-replay-round-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    if (runProgram({TAXI_GAME_EXE, "--build-id"}, scratch / "build.txt") != 0) {
      r.problem = "no build id";
      return r;
    }
    const std::string build = readFile(scratch / "build.txt").substr(0, 32);
    const fs::path kept = fs::read_symlink("/proc/self/exe").parent_path() / ("replay-round-" + build);
    if (fs::exists(kept / "p.db")) {
      fs::remove_all(scratch);
      return readRound(kept, build);
    }
    std::ofstream(scratch / "round.txt") << "30 back\n+0.5 tap UI Root/GamePause/Background_Pause/MainMenu\n+1 quit\n";
    const int rc = runProgram({TAXI_GAME_EXE, "--headless", "--scene", "Scene_Game", "--autopilot", "--seed", "7",
                               "--script", (scratch / "round.txt").string(), "--prefs", (scratch / "p.db").string()},
                              scratch / "round.log");
    if (rc != 0) {
      r.problem = "the round did not run: " + readFile(scratch / "round.log");
      return r;
    }
    // Cases running at once may race to keep theirs; the first one kept stays.
    std::error_code lost;
    fs::rename(scratch, kept, lost);
    if (lost) fs::remove_all(scratch, lost);
    return readRound(kept, build);
  }();
  return round;
}

// A recording of the game's header with one idle round of `frames` frames.
std::string idleRecording(const std::string& buildHex, uint32_t frames) {
  std::string raw;
  raw.push_back(0);                                                     // score 0
  raw.push_back(1);                                                     // one round
  for (int i = 0; i < 8; ++i) raw.push_back(static_cast<char>(i + 1));  // seed
  raw.push_back(0);                                                     // no settings
  for (uint32_t v = frames;; v >>= 7) {
    if (v < 0x80) {
      raw.push_back(static_cast<char>(v));
      break;
    }
    raw.push_back(static_cast<char>((v & 0x7f) | 0x80));
  }
  raw.push_back(0);  // no paths
  raw.push_back(0);  // no events
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  std::string framed = "TR";
  framed.push_back(1);
  for (std::size_t i = 0; i < 32; i += 2)
    framed.push_back(static_cast<char>(std::stoi(buildHex.substr(i, 2), nullptr, 16)));
  framed += packed;
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(framed[k])); };
  for (; i + 3 <= framed.size(); i += 3) {
    const uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    for (int k = 3; k >= 0; --k) out.push_back(kDigits[(v >> (6 * k)) & 63]);
  }
  if (framed.size() - i == 1) {
    out.push_back(kDigits[byte(i) >> 2]);
    out.push_back(kDigits[(byte(i) & 3) << 4]);
  } else if (framed.size() - i == 2) {
    const uint32_t v = (byte(i) << 8) | byte(i + 1);
    out.push_back(kDigits[v >> 10]);
    out.push_back(kDigits[(v >> 4) & 63]);
    out.push_back(kDigits[(v & 15) << 2]);
  }
  return out;
}

server::ReplaySettings replaySettings(const std::string& build) {
  server::ReplaySettings s;
  s.game = TAXI_GAME_EXE;
  s.builds = {build};
  s.memoryMb = 0;  // sanitizer builds reserve terabytes of address space
  s.cpuSeconds = 600;
  s.wallSeconds = 600;
  s.tempDir = fs::temp_directory_path().string();
  return s;
}

std::string servicesExecutable() {
  if (const char* dir = std::getenv("TAXI_BUILD_DIR")) return std::string(dir) + "/taxi-services";
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "taxi-services").string();
}

class ReplayVerification : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    if (GetParam() == Storage::Postgres && pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    const PlayedRound& round = playedRound();
    ASSERT_TRUE(round.problem.empty()) << round.problem;
    start(round.build);
  }

  void start(const std::string& knownBuild, const std::string& extra = "") {
    known = knownBuild;
    h = std::make_unique<ServiceHarness>(GetParam(), settings(extra));
    // The game signs with the real clock; the service must read the same.
    h->clock.set(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }

  std::string settings(const std::string& extra) const {
    return "[server]\nworkers = 4\nrate_address = 1000/1\nrate_device = 1000/1\nreload_ms = 50\n"
           "[replay]\ngame = " TAXI_GAME_EXE "\nbuilds = " +
           known +
           "\nmemory_mb = 0\ncpu_seconds = 600\nwall_seconds = 600\npoll_ms = 20\nlease_seconds = 2\n"
           "temp_dir = " +
           fs::temp_directory_path().string() + "\n" + extra;
  }

  void setVerifiedOnly(bool on, const std::string& extra = "") {
    h->writeConfig(settings(extra) + "[scores]\nverified_only = " + (on ? "true" : "false") + "\n");
    for (int i = 0; i < 200 && h->config().current()->config.verifiedOnly != on; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(h->config().current()->config.verifiedOnly, on);
  }

  std::string board() {
    h->clock.advanceSeconds(1);  // past the top rows' cache
    return httpPost(h->url(kGet), form({{"gameid", "1093"}, {"uid", "someone-else"}})).body;
  }

  HttpReply post(const std::string& uid, int64_t score, const std::string& replay = "") {
    if (replay.empty())
      return httpPost(h->url(kSave), form({{"gameid", "1093"},
                                           {"name", "Poster"},
                                           {"score", std::to_string(score)},
                                           {"iconid", "1"},
                                           {"star", "5"},
                                           {"uid", uid},
                                           {"date", "now"}}));
    return httpPost(h->url(kSave), form({{"gameid", "1093"},
                                         {"name", "Poster"},
                                         {"score", std::to_string(score)},
                                         {"iconid", "1"},
                                         {"star", "5"},
                                         {"uid", uid},
                                         {"date", "now"},
                                         {"replay", replay}}));
  }

  // Runs an in-process worker until `jobs` jobs have finished.
  void work(int64_t jobs, const server::Clock& clock) {
    server::ReplayWorker worker(*h->replays(), h->config(), clock, log, "test");
    worker.start();
    for (int i = 0; i < 6000 && worker.finished() < jobs; ++i) std::this_thread::sleep_for(50ms);
    worker.stop();
    ASSERT_EQ(worker.finished(), jobs);
  }

  std::optional<server::ReplayQueue::Status> status(int64_t job) {
    auto s = h->replays()->status(job);
    EXPECT_TRUE(s) << s.error();
    return s ? s.value() : std::nullopt;
  }

  std::string known;
  TempDir files;  // this case's own
  taxi::Log log{[](std::string_view) {}};
  std::unique_ptr<ServiceHarness> h;
};

TEST_P(ReplayVerification, AScoreTheGameEarnedIsVerifiedAndListedAndOnePostedByHandIsNot) {
  const PlayedRound& round = playedRound();
  // The game's own submission from the main menu, signed, with its recording.
  fs::copy_file(round.dir / "p.db", files.path() / "submit.db");
  std::ofstream(files.path() / "submit.txt") << "1 tap UI Root/MainMenu/BottomRight/Button_SubmitScore\n"
                                                "2 type Night Owl\n"
                                                "3 tap UI Root/Panel - SubmitBoard/Board/SubmitButton\n"
                                                "6 quit\n";
  ASSERT_EQ(runProgram({TAXI_GAME_EXE, "--headless", "--scene", "Scene_MainMenu", "--script",
                        (files.path() / "submit.txt").string(), "--prefs", (files.path() / "submit.db").string(),
                        "--services", h->url("")},
                       files.path() / "submit.log"),
            0)
      << readFile(files.path() / "submit.log");
  ASSERT_NE(readFile(files.path() / "submit.log").find("Score saved"), std::string::npos)
      << readFile(files.path() / "submit.log");
  ASSERT_EQ(h->replays()->pending().value(), 1);
  // By hand: a higher score, no recording.
  ASSERT_EQ(post("hand-poster", 999'999).status, 200);
  EXPECT_EQ(h->replays()->pending().value(), 1) << "nothing to replay";

  server::SystemClock clock;
  work(1, clock);
  const auto job = status(1);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->state, "verified") << job->outcome;
  EXPECT_EQ(job->outcome, "reached " + std::to_string(round.score) + " of " + std::to_string(round.score));

  const std::string all = board();
  EXPECT_NE(all.find("999999##Poster##"), std::string::npos) << all;
  EXPECT_NE(all.find("##~"), std::string::npos) << "the hand-posted row is marked unverified: " << all;
  EXPECT_NE(all.find(std::to_string(round.score) + "##Night Owl##"), std::string::npos) << all;
  setVerifiedOnly(true);
  const std::string verified = board();
  EXPECT_EQ(verified.find("Poster"), std::string::npos) << verified;
  EXPECT_NE(verified.find(std::to_string(round.score) + "##Night Owl##"), std::string::npos) << verified;
  EXPECT_NE(verified.find("##+###"), std::string::npos) << verified;
}

TEST_P(ReplayVerification, ARecordingOfAnUnknownBuildStaysUnverified) {
  const PlayedRound& round = playedRound();
  // The service knows another build: the score is stored, nothing is queued.
  h.reset();
  start(std::string(32, '0'));
  ASSERT_EQ(post("other-build", round.score, round.recording).status, 200);
  EXPECT_EQ(h->replays()->pending().value(), 0);
  setVerifiedOnly(true);
  EXPECT_EQ(board(), "NA");

  // A recording that names a build the replays are told of, but the game is another: the game refuses it.
  std::string forged = round.recording;
  forged[5] = forged[5] == 'A' ? 'B' : 'A';
  const auto forgedBuild = server::replayBuildOf(forged);
  ASSERT_TRUE(forgedBuild);
  ASSERT_NE(*forgedBuild, round.build);
  server::ReplayJob job;
  job.build = *forgedBuild;
  job.claimed = round.score;
  job.recording = forged;
  server::ReplaySettings s = replaySettings(*forgedBuild);
  const server::ReplayRun run = server::runReplay(s, job);
  EXPECT_FALSE(run.verified);
  EXPECT_EQ(run.outcome, "unknown build");
  // And one of a build not listed is never run.
  s.builds = {round.build};
  EXPECT_EQ(server::runReplay(s, job).outcome, "unknown build");
}

TEST_P(ReplayVerification, AKilledWorkersJobIsTakenByAnother) {
  const PlayedRound& round = playedRound();
  // A long replay, so the first worker is surely in the middle of it.
  const std::string slow = idleRecording(round.build, 60 * 3600);
  ASSERT_EQ(post("slow-device", 0, slow).status, 200);
  ASSERT_EQ(post("earned-device", round.score, round.recording).status, 200);
  // Job 1 (the slow one) goes to a worker process, which is killed mid-replay.
  const fs::path conf = files.path() / "worker.conf";
  // Its own replays stop soon after it is gone (the game it started is not waited for).
  std::ofstream(conf) << settings("cpu_seconds = 3\n");
  std::vector<std::string> args = {servicesExecutable(), "--replay-worker", "--db", h->db(), "--config", conf.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t worker = 0;
  ASSERT_EQ(posix_spawn(&worker, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  std::optional<server::ReplayQueue::Status> first;
  for (int i = 0; i < 400; ++i) {
    first = status(1);
    if (first && first->state == "running") break;
    std::this_thread::sleep_for(25ms);
  }
  ASSERT_TRUE(first);
  ASSERT_EQ(first->state, "running");
  kill(worker, SIGKILL);
  int ignored = 0;
  waitpid(worker, &ignored, 0);
  // The slow job now fails its CPU limit wherever it runs; the point is who runs it.
  setVerifiedOnly(false, "cpu_seconds = 1\n");
  server::SystemClock clock;
  work(2, clock);
  const auto slowJob = status(1), earned = status(2);
  ASSERT_TRUE(slowJob && earned);
  EXPECT_EQ(slowJob->attempts, 2) << "claimed again after the lease ran out";
  EXPECT_EQ(slowJob->state, "failed");
  EXPECT_EQ(slowJob->outcome, "cpu limit");
  EXPECT_EQ(earned->state, "verified") << earned->outcome;
  EXPECT_EQ(earned->attempts, 1);
}

TEST_P(ReplayVerification, TheQueueLeasesJobsAndOnlyTheHolderFinishesThem) {
  server::ReplayQueue& q = *h->replays();
  const int64_t t0 = 1'000'000;
  ASSERT_TRUE(q.enqueue(11, known, 100, "a", t0));
  ASSERT_TRUE(q.enqueue(12, known, 200, "b", t0));
  auto a = q.claim("A", t0, t0 + 10, 2).value();
  auto b = q.claim("B", t0, t0 + 10, 2).value();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id) << "two workers never hold one job";
  EXPECT_FALSE(q.claim("C", t0 + 5, t0 + 15, 2).value()) << "both leased";
  // A's lease runs out: C takes its job, and A's late result counts for nothing.
  auto c = q.claim("C", t0 + 11, t0 + 21, 2).value();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->attempt, 2);
  EXPECT_FALSE(q.finish(*a, "A", server::ReplayVerdict::Verified, "late", t0 + 12).value());
  EXPECT_TRUE(q.finish(*b, "B", server::ReplayVerdict::Failed, "fell short", t0 + 12).value());
  EXPECT_EQ(q.pending().value(), 1);
  // Out of attempts: C's lease runs out too and the job fails.
  EXPECT_FALSE(q.claim("D", t0 + 22, t0 + 32, 2).value());
  const auto gone = status(c->id);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->state, "failed");
  EXPECT_EQ(gone->outcome, "attempts");
  EXPECT_EQ(q.pending().value(), 0);
  EXPECT_EQ(q.deleteFinished(t0 + 100).value(), 2);
}

TEST_P(ReplayVerification, AFullQueueAsksForLaterAndPlainPostsStillGoIn) {
  const PlayedRound& round = playedRound();
  h.reset();
  start(round.build, "queue = 1\n");
  EXPECT_EQ(post("first", round.score, round.recording).status, 200);
  const HttpReply full = post("second", round.score, round.recording);
  EXPECT_EQ(full.status, 503);
  EXPECT_EQ(full.header("retry-after"), "30");
  EXPECT_EQ(post("plain", 10).status, 200) << "the plain protocol is not held up";
  EXPECT_EQ(post("bad", 10, "not a recording!").status, 400);
  EXPECT_EQ(post("short", 10, "TR").status, 400);
}

INSTANTIATE_TEST_SUITE_P(Stores, ReplayVerification, ::testing::Values(Storage::Sqlite, Storage::Postgres),
                         storageName);

// The limits of one replay, whatever the store.
class ReplayLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    const PlayedRound& round = playedRound();
    ASSERT_TRUE(round.problem.empty()) << round.problem;
    job.build = round.build;
    job.claimed = round.score;
    job.recording = round.recording;
  }
  server::ReplayJob job;
};

TEST_F(ReplayLimits, AReplayWithinItsLimitsReachesTheScore) {
  const server::ReplayRun run = server::runReplay(replaySettings(job.build), job);
  EXPECT_TRUE(run.verified) << run.outcome;
  EXPECT_EQ(run.score, job.claimed);
  EXPECT_GT(run.frames, 60 * 30) << "half a minute of round";
  EXPECT_GT(run.cpuSeconds, 0);
}

TEST_F(ReplayLimits, AReplayOverItsCpuTimeFailsCleanly) {
  server::ReplaySettings s = replaySettings(job.build);
  s.cpuSeconds = 1;
  job.recording = idleRecording(job.build, 60 * 3600);
  job.claimed = 0;
  const server::ReplayRun run = server::runReplay(s, job);
  EXPECT_FALSE(run.verified);
  EXPECT_EQ(run.outcome, "cpu limit");
  EXPECT_LT(run.cpuSeconds, 4);
}

TEST_F(ReplayLimits, AReplayOverItsMemoryFailsCleanly) {
  server::ReplaySettings s = replaySettings(job.build);
  s.memoryMb = 24;
  const server::ReplayRun run = server::runReplay(s, job);
  EXPECT_FALSE(run.verified) << run.outcome;
  EXPECT_EQ(run.outcome.find("reached"), std::string::npos) << run.outcome;
}

TEST_F(ReplayLimits, AReplayOverItsWallClockTimeIsStopped) {
  server::ReplaySettings s = replaySettings(job.build);
  s.wallSeconds = 1;
  job.recording = idleRecording(job.build, 60 * 3600);
  const server::ReplayRun run = server::runReplay(s, job);
  EXPECT_FALSE(run.verified);
  EXPECT_EQ(run.outcome, "wall-clock limit");
  EXPECT_LT(run.wallSeconds, 5);
}

}  // namespace
}  // namespace taxi::test
