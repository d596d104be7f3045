// The taxi-services executable: --help, bad options, a port in use, and a
// SIGTERM that answers every request in progress, closes idle connections
// and keeps the scores for the next run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "ClientFormat.h"
#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

// TAXI_BUILD_DIR when set; otherwise the build folder above tests/, where
// this test binary lives.
std::string executable() {
  if (const char* dir = std::getenv("TAXI_BUILD_DIR")) return std::string(dir) + "/taxi-services";
  // From /b/tests/t the two parent steps lead to /b, giving /b/taxi-services.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "taxi-services").string();
}

/// The executable as a child process with stdout and stderr in one pipe.
class Child {
 public:
  // Forks and runs the executable with `args` after its own path as argv[0]. The parent keeps the
  // read end of the pipe, and the child's output gathers there until waitFor() or wait() drains
  // it.
  explicit Child(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      const std::string exe = executable();
      argv.push_back(const_cast<char*>(exe.c_str()));
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
      // from the test process, and the parent sees code 127.
      _exit(127);
    }
    // The parent's copy of the write end has to go, or the pipe would never report end of file
    // after the child exits.
    close(fds[1]);
    out_ = fds[0];
    // Non-blocking reads let drain() return when the pipe is empty, so the polling loops keep to
    // their time limits.
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Child() {
    // A status of 0 or more means wait() has already reaped the child. Its pid may then belong to
    // another process, so it must not be signalled.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  /// Output so far, waiting up to `ms` for `pattern` to appear.
  std::string waitFor(const std::regex& pattern, int ms) {
    // Polls every 10 ms, so 5000 means up to 500 rounds. The search covers everything read so far,
    // which finds text split between two reads or printed before the call. On a timeout the output
    // comes back without a match, and the caller has to check.
    for (int i = 0; i < ms / 10; ++i) {
      drain();
      if (std::regex_search(output_, pattern)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return output_;
  }

  /// Exit code, waiting up to `ms`; -1 when it is still running.
  int wait(int ms) {
    // The code is kept in status_, so a later call skips the loop and returns the same value. A
    // child ended by a signal reports 128, whichever signal it was.
    for (int i = 0; i < ms / 10 && status_ < 0; ++i) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
      if (status_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Picks up what the child wrote before exiting, so output() can be checked right after wait().
    drain();
    return status_;
  }

  void signal(int sig) { kill(pid_, sig); }
  const std::string& output() const { return output_; }

 private:
  void drain() {
    char buf[4096];
    // Ends at 0, when the write side is closed, and at -1, when nothing is waiting.
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<size_t>(n));
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string output_;
};

// Learns the port from the server's own message, since the tests listen on port 0 and the system
// picks a free one. Returns 0 if the message does not appear within 10 seconds; callers assert a
// value above 0 before connecting.
int servingPort(Child& child) {
  std::smatch m;
  const std::string out = child.waitFor(std::regex("serving on 127\\.0\\.0\\.1:(\\d+)"), 10000);
  if (!std::regex_search(out, m, std::regex("serving on 127\\.0\\.0\\.1:(\\d+)"))) return 0;
  return std::stoi(m[1]);
}

TEST(Process, HelpAndBadOptions) {
  Child help({"--help"});
  EXPECT_EQ(help.wait(5000), 0);
  for (const char* option : {"--listen HOST:PORT", "--db", "--config", "SIGTERM"}) {
    EXPECT_NE(help.output().find(option), std::string::npos) << option;
  }
  Child bad({"--listen", "nowhere"});
  // Two failure codes are told apart here: 2 for a bad option value, and 1 for options that parse
  // but cannot be used, such as a missing config file.
  EXPECT_EQ(bad.wait(5000), 2);
  Child missing({"--config", "/nonexistent/services.conf"});
  EXPECT_EQ(missing.wait(5000), 1);
  // An empty --db would serve from a throwaway database per connection.
  Child emptyDb({"--db", ""});
  EXPECT_EQ(emptyDb.wait(5000), 2);
  EXPECT_NE(emptyDb.output().find("--db needs a value"), std::string::npos) << emptyDb.output();
  // SQLite's in-memory and URI names would keep nothing past a restart.
  for (const char* db : {":memory:", "file::memory:", "file:x.db?mode=memory"}) {
    Child memory({"--listen", "127.0.0.1:0", "--db", db, "--access-log", "-"});
    EXPECT_EQ(memory.wait(10000), 1) << db << ": " << memory.output();
    EXPECT_EQ(memory.output().find("serving on"), std::string::npos) << db;
  }
}

TEST(Process, RefusesAPortInUse) {
  TempDir dir;
  const std::string db = (dir.path() / "scores.db").string();
  const std::string log = (dir.path() / "access.log").string();
  Child first({"--listen", "127.0.0.1:0", "--db", db, "--access-log", log});
  const int port = servingPort(first);
  ASSERT_GT(port, 0) << first.output();
  // The second server gets a database of its own, so the two do not compete for one file and the
  // port is what it must fail on.
  Child second({"--listen", "127.0.0.1:" + std::to_string(port), "--db", (dir.path() / "other.db").string(),
                "--access-log", log});
  EXPECT_EQ(second.wait(10000), 1) << second.output();
  EXPECT_NE(second.output().find("cannot listen"), std::string::npos) << second.output();
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(10000), 0);
}

TEST(Process, SigtermAnswersEveryRequestInProgressAndKeepsThem) {
  TempDir dir;
  const std::string db = (dir.path() / "scores.db").string();
  const std::string accessLog = (dir.path() / "access.log").string();
  constexpr int kClients = 16;
  // Client i saves 700 + i under its own uid, so 16 clients give 16 distinct rows with scores 700
  // to 715.
  auto body = [](int i) {
    return form({{"gameid", "1093"},
                 {"name", "Last"},
                 {"score", std::to_string(700 + i)},
                 {"iconid", "2"},
                 {"star", "5"},
                 {"uid", "dev-t" + std::to_string(i)},
                 {"date", "now"}});
  };
  {
    Child server({"--listen", "127.0.0.1:0", "--db", db, "--access-log", accessLog});
    const int port = servingPort(server);
    ASSERT_GT(port, 0) << "exit " << server.wait(100) << ": " << server.output();

    // Half a request on each busy client when the signal arrives, and as many
    // keep-alive clients that have been served and now idle.
    std::vector<std::unique_ptr<RawSocket>> busy, idle;
    bool closed = false;
    for (int i = 0; i < kClients; ++i) {
      busy.push_back(std::make_unique<RawSocket>(port));
      // The headers announce the full length but only ten body bytes follow, "gameid=109" out of
      // "gameid=1093...". The server has to hold the request open until the rest arrives.
      ASSERT_TRUE(
          busy.back()->send("POST /vantic/games/savescore.aspx HTTP/1.1\r\nHost: x\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body(i).size()) + "\r\n\r\n" + body(i).substr(0, 10)));
      idle.push_back(std::make_unique<RawSocket>(port));
      ASSERT_TRUE(idle.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
      std::string first;
      // Each readAll() returns after 100 ms with what has come, as a keep-alive connection does
      // not close after its answer. The loop stops at the first bytes, or after about 10 seconds.
      for (int t = 0; t < 100 && first.empty() && !closed; ++t) first = idle.back()->readAll(100, closed);
      ASSERT_NE(first.find("200 OK"), std::string::npos) << first;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.signal(SIGTERM);
    // Waiting for the message means the rest of the bodies is sent after the shutdown has begun.
    server.waitFor(std::regex("stopping"), 5000);
    // Idle connections must close without another byte. They are checked while the busy requests
    // are still incomplete, so their closing cannot depend on those finishing.
    for (auto& s : idle) {
      EXPECT_EQ(s->readAll(10000, closed), "");
      EXPECT_TRUE(closed);
    }
    for (int i = 0; i < kClients; ++i) {
      ASSERT_TRUE(busy[static_cast<std::size_t>(i)]->send(body(i).substr(10)));
      // Returns early only if the server closes the connection after its answer; otherwise it uses
      // up the full 10 seconds.
      const std::string answer = busy[static_cast<std::size_t>(i)]->readAll(10000, closed);
      EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
      EXPECT_NE(answer.find("Score saved"), std::string::npos);
    }
    EXPECT_EQ(server.wait(10000), 0) << server.output();
    EXPECT_NE(server.output().find("stopped"), std::string::npos);
  }
  // The access log has the answered requests, and nothing of what they carried.
  std::ifstream in(accessLog);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find(" POST /vantic/games/savescore.aspx 200 "), std::string::npos) << logged;
  // The uid travels in the request body, so finding it here would mean that body data reached the
  // log.
  EXPECT_EQ(logged.find("dev-t"), std::string::npos);

  // A new process on the same database file, started after the first has exited, so the rows it
  // returns must come from disk.
  Child again({"--listen", "127.0.0.1:0", "--db", db, "--access-log", accessLog});
  const int port = servingPort(again);
  ASSERT_GT(port, 0) << again.output();
  const HttpReply r =
      httpPost("http://127.0.0.1:" + std::to_string(port) + "/vantic/games/getscore.aspx", "gameid=1093&uid=dev-t0");
  const Rows rows = clientScoreRows(r.body);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kClients)) << r.body;
  // The highest score comes first: 700 + 16 - 1 = 715.
  EXPECT_EQ(rows[0][0], std::to_string(700 + kClients - 1));
  again.signal(SIGTERM);
  EXPECT_EQ(again.wait(10000), 0);
}

std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts the rows through a read-only connection. An open or query failure gives -1, which cannot
// be mistaken for an empty table. Both cleanup calls accept null, and a failed open can still
// leave a handle to close.
int64_t storedRows(const std::string& db) {
  sqlite3* raw = nullptr;
  int64_t rows = -1;
  if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM scores", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      rows = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(raw);
  return rows;
}

// Builds one complete save request. With Content-Length marking its end and HTTP/1.1 keeping the
// connection open by default, several can be joined into one string and sent as a pipeline.
std::string saveRequest(const std::string& uid, int score) {
  const std::string body = form({{"gameid", "1093"},
                                 {"name", "Load"},
                                 {"score", std::to_string(score)},
                                 {"iconid", "2"},
                                 {"star", "3"},
                                 {"uid", uid},
                                 {"date", "now"}});
  return "POST /vantic/games/savescore.aspx HTTP/1.1\r\nHost: x\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A keep-alive client that sends one save, waits for its answer, and goes
// on until the server closes; counts its answers.
class Chatty {
 public:
  // The thread starts inside the initializer list and uses socket_ and answered_ at once. Members
  // are initialized in declaration order, so thread_ has to stay declared last.
  Chatty(int port, std::string uid)
      : socket_(port), thread_([this, uid = std::move(uid)] {
          bool closed = false;
          std::string got;
          for (int i = 0; i < 10000 && !closed; ++i) {
            if (!socket_.send(saveRequest(uid, i))) break;
            // `got` keeps all the text received, so an answer split between two reads is still
            // counted. The next save goes out once the count rises above `before`; 2000 reads of
            // 10 ms allow about 20 seconds for that.
            const std::size_t before = countOf(got, "Score saved");
            for (int t = 0; t < 2000 && !closed && countOf(got, "Score saved") == before; ++t) {
              got += socket_.readAll(10, closed);
            }
          }
          answered_ = countOf(got, "Score saved");
        }) {}
  // The join makes the thread's final write to answered_ visible here without a lock. Call it
  // exactly once per object: a second join throws, and destroying a thread that was not joined
  // terminates the program.
  std::size_t answered() {
    thread_.join();
    return answered_;
  }

 private:
  RawSocket socket_;
  std::size_t answered_ = 0;
  std::thread thread_;
};

// Saves already sent when SIGTERM arrives (in the server's socket buffers or
// its own) are stored and answered, and no stored save goes unanswered, for
// clients that pipeline and for clients that send one request at a time.
TEST(Process, TwentySigtermsUnderPipelinedLoadLoseNoAnswer) {
  TempDir dir;
  const std::string config = (dir.path() / "services.conf").string();
  // The limits are set far above this load, since a save refused by rate would break the counts
  // below. The temporary stream closes at the end of the statement, so the file is complete before
  // a server reads it.
  std::ofstream(config) << "[server]\nrate_device = 100000/1\nrate_address = 100000/1\n";
  // Each burst is larger than what the server reads ahead for one connection.
  constexpr int kRuns = 20, kBursts = 4, kPipelined = 150, kChatty = 4;
  for (int run = 0; run < kRuns; ++run) {
    // A new database per run lets storedRows() count this run's saves alone.
    const std::string db = (dir.path() / ("drain" + std::to_string(run) + ".db")).string();
    const std::string accessLog = (dir.path() / ("access" + std::to_string(run) + ".log")).string();
    Child server({"--listen", "127.0.0.1:0", "--db", db, "--access-log", accessLog, "--config", config});
    const int port = servingPort(server);
    ASSERT_GT(port, 0) << server.output();
    std::vector<std::unique_ptr<Chatty>> chatty;
    for (int c = 0; c < kChatty; ++c) chatty.push_back(std::make_unique<Chatty>(port, "chat-" + std::to_string(c)));
    std::vector<std::unique_ptr<RawSocket>> bursts;
    for (int c = 0; c < kBursts; ++c) {
      std::string burst;
      for (int i = 0; i < kPipelined; ++i) burst += saveRequest("burst-" + std::to_string(c), i);
      bursts.push_back(std::make_unique<RawSocket>(port));
      // All 150 requests go out before any answer is read, so many are still queued when the
      // signal arrives.
      ASSERT_TRUE(bursts.back()->send(burst));
    }
    // The stop lands while the server is working through the bursts.
    std::vector<std::string> got(kBursts);
    bool closed = false;
    // The watched connection rotates with the run: run 0 watches burst 0, run 5 watches burst 1.
    // The loop below waits up to about 2 seconds for its first bytes, then the signal is sent.
    std::string& watched = got[static_cast<std::size_t>(run % kBursts)];
    for (int t = 0; t < 200 && watched.empty(); ++t) {
      watched = bursts[static_cast<std::size_t>(run % kBursts)]->readAll(10, closed);
    }
    server.signal(SIGTERM);
    std::size_t burstAnswers = 0, chattyAnswers = 0;
    for (int c = 0; c < kBursts; ++c) {
      // Appends, because the watched connection already holds answers read before the signal.
      // Replacing them would lose part of the count.
      got[static_cast<std::size_t>(c)] += bursts[static_cast<std::size_t>(c)]->readAll(30000, closed);
      EXPECT_TRUE(closed) << "run " << run;
      burstAnswers += countOf(got[static_cast<std::size_t>(c)], "Score saved");
    }
    // Each client's loop ends once the server closes its connection, and answered() waits for that
    // before giving the count.
    for (auto& c : chatty) chattyAnswers += c->answered();
    // The server has to be gone before the rows are counted, so that no write is still under way.
    ASSERT_EQ(server.wait(20000), 0) << server.output();
    EXPECT_EQ(burstAnswers, static_cast<std::size_t>(kBursts * kPipelined)) << "run " << run;
    // Checks both directions. Fewer rows than answers means an answered save was not stored; more
    // rows means a stored save went unanswered. The pipelined part alone must be 4 * 150 = 600,
    // while the one-at-a-time part varies with timing.
    EXPECT_EQ(storedRows(db), static_cast<int64_t>(burstAnswers + chattyAnswers)) << "run " << run;
    std::ifstream in(accessLog);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged.find("answer not delivered"), std::string::npos) << "run " << run;
  }
}

}  // namespace
}  // namespace taxi::test
