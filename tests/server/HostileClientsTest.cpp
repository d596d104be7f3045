// Hostile clients over loopback against the real service: slow, idle,
// chunked, ranged, pipelined and half-closed connections, request framing,
// the drain on stop and a port already in use. Every case is bounded in
// connections and in time.
#include <dirent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ClientFormat.h"
#include "HttpClient.h"
#include "HttpServer.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

constexpr const char* kGet = "/vantic/games/getscore.aspx";
constexpr const char* kSave = "/vantic/games/savescore.aspx";

std::string request(const std::string& method, const std::string& path, const std::string& extra,
                    const std::string& body = "") {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + extra;
  if (!body.empty() || method == "POST") {
    r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return r + "\r\n" + body;
}

// Counts status lines anywhere in the text, so interim answers count too, as would a body that
// quoted one.
std::size_t answers(const std::string& text) {
  std::size_t n = 0;
  for (auto at = text.find("HTTP/1.1 "); at != std::string::npos; at = text.find("HTTP/1.1 ", at + 1)) ++n;
  return n;
}

// "HTTP/1.1 " is 9 characters long, so the code sits at 9 to 11 and the text needs at least 12. An
// empty or cut answer gives 0, which fails the caller's comparison instead of throwing.
int firstStatus(const std::string& text) {
  return text.starts_with("HTTP/1.1 ") && text.size() >= 12 ? std::stoi(text.substr(9, 3)) : 0;
}

// Linux lists one directory per thread of the process here; "." and ".." are skipped. If the
// directory can't be opened the count is 0.
int threadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

const std::string kScoreForm = "gameid=1093&name=Ann&score=500&iconid=3&star=4&uid=dev-1&date=now";

// Holds the handlers that pass it until opened, and tells how many are in.
class Gate {
 public:
  void hold() {
    std::unique_lock lock(m_);
    ++entered_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return open_; });
  }
  [[nodiscard]] bool waitEntered(int n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return entered_ == n; });
  }
  void open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  int entered_ = 0;
};

class HostileClients : public ::testing::Test {
 protected:
  explicit HostileClients(const std::string& extra = "")
      : h(Storage::Sqlite,
          "[server]\nworkers = 2\nqueue = 4\nkeep_alive_ms = 1000\n"
          "request_timeout_ms = 2000\nrate_device = 1000/1\nrate_address = 1000/1\n"
          "rate_getscore = 1000/1\n" +
              extra) {}

  /// One raw exchange: sends `bytes`, reads until the server closes.
  std::string exchange(const std::string& bytes) {
    RawSocket s(h.port());
    // EXPECT and not ASSERT, since ASSERT returns without a value and so can't be used in a
    // function that returns a string.
    EXPECT_TRUE(s.send(bytes));
    bool closed = false;
    return s.readAll(10000, closed);
  }

  ServiceHarness h;
};

// Connections that drip their headers one byte at a time.
class Dripping {
 public:
  // The opening lines go out before the thread starts, and the list of sockets doesn't change
  // after that, so it needs no lock. Failed sends are ignored: the dripping goes on after the
  // server has closed a connection.
  Dripping(int port, int count, std::chrono::milliseconds every) {
    for (int i = 0; i < count; ++i) {
      sockets_.push_back(std::make_unique<RawSocket>(port));
      sockets_.back()->send("POST /vantic/games/getscore.aspx HTTP/1.1\r\nHost: x\r\n");
    }
    thread_ = std::thread([this, every] {
      // The 11 bytes repeat as whole header lines. No blank line ever comes, so the headers never
      // end.
      const std::string drip = "X-Slow: 1\r\n";
      for (std::size_t n = 0; !stop_; ++n) {
        for (auto& s : sockets_) s->send(std::string(1, drip[n % drip.size()]));
        std::this_thread::sleep_for(every);
      }
    });
  }
  // The thread uses the sockets, so it must be joined before they are destroyed. This can take up
  // to one drip interval.
  ~Dripping() {
    stop_ = true;
    thread_.join();
  }
  // The dripping thread keeps writing to this socket while the caller reads from it.
  RawSocket& socket(std::size_t i) { return *sockets_[i]; }

 private:
  std::vector<std::unique_ptr<RawSocket>> sockets_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SlowAndIdle : public HostileClients {
 protected:
  // Long deadlines, so the slow and idle connections stay for the whole test.
  SlowAndIdle() : HostileClients("request_timeout_ms = 60000\nkeep_alive_ms = 60000\n") {}
};

TEST_F(SlowAndIdle, HoldNoWorkerAndAddNoThread) {
  // Taken once the service is up, so its own threads are already counted and a thread per
  // connection would show as growth.
  const int before = threadCount();
  Dripping slow(h.port(), 48, std::chrono::milliseconds(200));
  std::vector<std::unique_ptr<RawSocket>> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawSocket>(h.port()));
  // Two workers, 248 open connections: every probe is still answered.
  for (int i = 0; i < 10; ++i) {
    const HttpReply r = httpPost(h.url(kGet), "gameid=1093&uid=probe", "application/x-www-form-urlencoded", 10000);
    ASSERT_EQ(r.status, 200) << "probe " << i << ": " << r.error;
  }
  EXPECT_LE(threadCount(), before + 1);  // the dripping thread of this test
}

class ConnectionCap : public HostileClients {
 protected:
  ConnectionCap() : HostileClients("max_connections = 16\n") {}
};

TEST_F(ConnectionCap, AtTheCapNewClientsWaitUntilAnIdleOneLeaves) {
  std::vector<std::unique_ptr<RawSocket>> idle;
  // Takes up every slot allowed by max_connections, so the next client can't be accepted until one
  // of these leaves.
  for (int i = 0; i < 16; ++i) idle.push_back(std::make_unique<RawSocket>(h.port()));
  // The probe waits in the backlog until the idle ones reach their 1 s
  // keep-alive limit, and is then accepted and answered.
  const HttpReply r = httpGet(h.url("/healthz"), 20000);
  EXPECT_EQ(r.status, 200) << r.error;
  // So the oldest idle connection was already gone when the probe got in.
  bool closed = false;
  // 50 ms is enough because the close has already happened; the read just has to find it.
  EXPECT_EQ(idle.front()->readAll(50, closed), "");
  EXPECT_TRUE(closed);
}

TEST_F(HostileClients, ADripFedRequestIsCutAtItsDeadline) {
  // A byte every 100 ms never trips a per-read time-out; the 2 s deadline
  // of the whole request cuts it.
  Dripping slow(h.port(), 1, std::chrono::milliseconds(100));
  bool closed = false;
  // About 20 bytes get through in the 2 s before the cut, and the 15 s wait leaves room for a slow
  // machine. The connection closes without any status line.
  const std::string got = slow.socket(0).readAll(15000, closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(answers(got), 0u) << got;
}

TEST_F(HostileClients, AChunkedBodyOverTheCapIsRefusedBeforeItEnds) {
  RawSocket s(h.port());
  ASSERT_TRUE(
      s.send("POST /vantic/games/savescore.aspx HTTP/1.1\r\nHost: x\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "400\r\n" + std::string(1024, 'p') + "\r\n";
  std::string got;
  bool closed = false;
  // Up to 1 MiB without the final chunk: the answer must come long before.
  for (int i = 0; i < 1024 && got.empty(); ++i) {
    if (!s.send(chunk)) break;
    if (i % 8 == 7) got = s.readAll(20, closed);
  }
  got += s.readAll(10000, closed);
  EXPECT_EQ(firstStatus(got), 413) << got.substr(0, 200);
  EXPECT_TRUE(httpGet(h.url("/healthz")).status == 200);
}

// A getscore form of exactly `bytes` bytes.
std::string paddedForm(std::size_t bytes) {
  std::string body = "gameid=1093&uid=a&pad=";
  body.resize(bytes, 'p');
  return body;
}

TEST_F(HostileClients, EveryCapHoldsExactlyAtItsValue) {
  constexpr std::size_t kBody = 16 * 1024, kHead = 8 * 1024, kFields = 64;
  auto lengthPost = [](const std::string& body) { return request("POST", kGet, "Connection: close\r\n", body); };
  auto chunkedPost = [](const std::string& body) {
    // Two chunks, so the cap is met across a chunk boundary.
    const std::size_t half = body.size() / 2;
    auto chunk = [](std::string_view piece) {
      char size[16];
      std::snprintf(size, sizeof size, "%zx", piece.size());
      return std::string(size) + "\r\n" + std::string(piece) + "\r\n";
    };
    return std::string("POST ") + kGet +
           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunk(std::string_view(body).substr(0, half)) + chunk(std::string_view(body).substr(half)) + "0\r\n\r\n";
  };
  // A GET whose request line, fields and closing empty line take `bytes`.
  auto headOf = [](std::size_t bytes) {
    std::string head = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Pad: ";
    head.resize(bytes - 4, 'h');
    return head + "\r\n\r\n";
  };
  // `count` fields in all, Host and Connection among them.
  auto fieldsOf = [](std::size_t count) {
    std::string head = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    for (std::size_t i = 2; i < count; ++i) head += "X-F" + std::to_string(i) + ": v\r\n";
    return head + "\r\n";
  };
  const struct {
    const char* what;
    std::size_t size;
    std::string bytes;
    int status;
  } cases[] = {
      {"Content-Length", kBody - 1, lengthPost(paddedForm(kBody - 1)), 200},
      {"Content-Length", kBody, lengthPost(paddedForm(kBody)), 200},
      {"Content-Length", kBody + 1, lengthPost(paddedForm(kBody + 1)), 413},
      {"chunked", kBody - 1, chunkedPost(paddedForm(kBody - 1)), 200},
      {"chunked", kBody, chunkedPost(paddedForm(kBody)), 200},
      {"chunked", kBody + 1, chunkedPost(paddedForm(kBody + 1)), 413},
      {"head bytes", kHead - 1, headOf(kHead - 1), 200},
      {"head bytes", kHead, headOf(kHead), 200},
      {"head bytes", kHead + 1, headOf(kHead + 1), 431},
      {"fields", kFields - 1, fieldsOf(kFields - 1), 200},
      {"fields", kFields, fieldsOf(kFields), 200},
      {"fields", kFields + 1, fieldsOf(kFields + 1), 431},
  };
  for (const auto& c : cases) {
    const std::string got = exchange(c.bytes);
    EXPECT_EQ(firstStatus(got), c.status) << c.what << " " << c.size << ": " << got.substr(0, 120);
    EXPECT_EQ(answers(got), 1u) << c.what << " " << c.size;
  }
  // Bodies at the cap pipelined behind one another, so each is read with
  // the next one's start already buffered; and through curl, which waits
  // for "100 Continue" before a body this size.
  const std::string atCap = request("POST", kGet, "", paddedForm(kBody));
  const std::string three = atCap + atCap + request("POST", kGet, "Connection: close\r\n", paddedForm(kBody));
  EXPECT_EQ(answers(exchange(three)), 3u);
  EXPECT_EQ(httpPost(h.url(kGet), paddedForm(kBody)).status, 200);
  EXPECT_EQ(httpPostChunked(h.url(kGet), paddedForm(kBody)).status, 200);
  EXPECT_EQ(httpPost(h.url(kGet), paddedForm(kBody + 1)).status, 413);
  EXPECT_EQ(httpPostChunked(h.url(kGet), paddedForm(kBody + 1)).status, 413);
}

TEST_F(HostileClients, HeadersAreCappedInCountAndSize) {
  std::string many, some;
  // 100 headers make only 990 bytes, so it is their number that gets refused, while the single
  // header of 9000 bytes is refused for its size. The 40 below must still pass.
  for (int i = 0; i < 100; ++i) many += "X-H" + std::to_string(i) + ": v\r\n";
  for (int i = 0; i < 40; ++i) some += "X-H" + std::to_string(i) + ": v\r\n";
  const struct {
    std::string headers;
    int status;
  } cases[] = {
      {many, 431},
      {"X-Big: " + std::string(9000, 'b') + "\r\n", 431},
      {some + "Connection: close\r\n", 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstStatus(exchange(request("GET", "/healthz", c.headers + "Connection: close\r\n"))), c.status)
        << c.headers.substr(0, 40);
  }
}

// Each framing leaves it open where the body ends: two lengths, even equal ones, a length next to
// chunked in either order, or a coding that doesn't end in a single chunked. Guessing wrong would
// turn body bytes into a second request, so there must be one 400 and nothing more.
TEST_F(HostileClients, AmbiguousFramingIsRefused) {
  const std::string form = "gameid=1093&uid=a";
  const std::string head = "POST /vantic/games/getscore.aspx HTTP/1.1\r\nHost: x\r\n";
  const std::string len = "Content-Length: " + std::to_string(form.size()) + "\r\n";
  for (const std::string& framing : std::vector<std::string>{
           len + len,
           "Content-Length: " + std::to_string(form.size()) + ", " + std::to_string(form.size()) + "\r\n",
           len + "Transfer-Encoding: chunked\r\n",
           "Transfer-Encoding: chunked\r\n" + len,
           std::string("Transfer-Encoding: gzip\r\n"),
           std::string("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"),
       }) {
    const std::string got = exchange(head + framing + "\r\n" + form);
    EXPECT_EQ(firstStatus(got), 400) << framing;
    EXPECT_EQ(answers(got), 1u) << framing;  // nothing smuggled after it
  }
}

TEST_F(HostileClients, RangeIsNeverServed) {
  ASSERT_EQ(httpPost(h.url(kSave), kScoreForm).status, 200);
  const std::string plain = exchange(request("POST", kGet, "Connection: close\r\n", "gameid=1093&uid=x"));
  const std::string ranged =
      exchange(request("POST", kGet, "Range: bytes=0-,0-\r\nConnection: close\r\n", "gameid=1093&uid=x"));
  ASSERT_EQ(firstStatus(plain), 200);
  EXPECT_EQ(firstStatus(ranged), 200);
  EXPECT_EQ(ranged.substr(ranged.find("\r\n\r\n")), plain.substr(plain.find("\r\n\r\n")));

  std::string manyRanges = "Range: bytes=0-";
  for (int i = 0; i < 500; ++i) manyRanges += ",0-";
  const std::string icon = exchange(request("GET", "/links/icons/1053.png", manyRanges + "\r\nConnection: close\r\n"));
  EXPECT_EQ(firstStatus(icon), 200);
  const HttpReply whole = httpGet(h.url("/links/icons/1053.png"));
  EXPECT_EQ(icon.size() - icon.find("\r\n\r\n") - 4, whole.body.size());
}

TEST_F(HostileClients, PipelinedAndHalfClosedRequestsAreAnswered) {
  // All three go out in one send. The last one asks to close, which ends the exchange without
  // waiting for the keep-alive limit.
  const std::string three = request("GET", "/healthz", "") + request("POST", kGet, "", "gameid=1093&uid=a") +
                            request("GET", "/healthz", "Connection: close\r\n");
  const std::string got = exchange(three);
  EXPECT_EQ(answers(got), 3u) << got;

  RawSocket s(h.port());
  ASSERT_TRUE(s.send(request("POST", kSave, "", kScoreForm)));
  // The client has finished sending but still reads. The server must not take the end of input for
  // a client that has left.
  s.shutdownWrite();
  bool closed = false;
  const std::string half = s.readAll(10000, closed);
  EXPECT_EQ(firstStatus(half), 200) << half;
  EXPECT_NE(half.find("Score saved"), std::string::npos);
}

TEST_F(HostileClients, ABodyAwaitingContinueIsReadAfterTheInterimAnswer) {
  RawSocket s(h.port());
  const std::string full = request("POST", kSave, "Expect: 100-continue\r\nConnection: close\r\n", kScoreForm);
  const auto bodyAt = full.find("\r\n\r\n") + 4;
  ASSERT_TRUE(s.send(full.substr(0, bodyAt)));
  bool closed = false;
  std::string interim;
  // Polls for up to 10 s. The body is still held back here, so what arrives can only be the
  // interim answer and not the final one.
  for (int i = 0; i < 100 && interim.empty() && !closed; ++i) interim = s.readAll(100, closed);
  EXPECT_EQ(firstStatus(interim), 100) << interim;
  ASSERT_TRUE(s.send(full.substr(bodyAt)));
  const std::string got = s.readAll(10000, closed);
  EXPECT_EQ(firstStatus(got), 200) << got;
}

class Draining : public HostileClients {
 protected:
  // The halves sent before the stop must not meet their deadline on a slow machine.
  Draining() : HostileClients("request_timeout_ms = 30000\n") {}
};

TEST_F(Draining, StopAnswersEveryRequestReceivedAndClosesIdleConnections) {
  const std::string full = request("POST", kSave, "", kScoreForm);
  std::vector<std::unique_ptr<RawSocket>> partial, idle;
  for (int i = 0; i < 8; ++i) {
    partial.push_back(std::make_unique<RawSocket>(h.port()));
    // Content-Length covers the whole form, so with its last 10 bytes held back the server has to
    // keep waiting for the rest.
    ASSERT_TRUE(partial.back()->send(full.substr(0, full.size() - 10)));
    idle.push_back(std::make_unique<RawSocket>(h.port()));
  }
  // A keep-alive connection that has already been served once; connections
  // are accepted in order, so its answer also means all the above are in.
  RawSocket served(h.port());
  ASSERT_TRUE(served.send(request("GET", "/healthz", "")));
  bool closed = false;
  std::string first;
  for (int i = 0; i < 100 && first.empty() && !closed; ++i) first = served.readAll(100, closed);
  ASSERT_EQ(answers(first), 1u);

  // Starts the drain without waiting for it to end. The rest of the test plays out while the
  // server is stopping, and waitStopped comes last because the unfinished requests have to be
  // completed first.
  h.beginStop();
  for (auto& s : idle) {
    EXPECT_EQ(s->readAll(10000, closed), "");
    EXPECT_TRUE(closed);
  }
  EXPECT_EQ(served.readAll(10000, closed), "");
  EXPECT_TRUE(closed);
  for (auto& s : partial) {
    ASSERT_TRUE(s->send(full.substr(full.size() - 10)));
    const std::string got = s->readAll(10000, closed);
    EXPECT_EQ(firstStatus(got), 200) << got;
    // The request didn't ask for a close; the server announces it so that the client won't reuse
    // the connection.
    EXPECT_NE(got.find("Connection: close"), std::string::npos) << got;
    EXPECT_TRUE(closed);
  }
  h.waitStopped();
}

TEST(Transport, AFullQueueAnswers503AtOnce) {
  // One worker held by a handler that waits, one request queued behind it:
  // a third request is refused at once instead of piling up.
  Gate gate;
  server::Router router;
  router.get("/hold", [&](const server::HttpRequest&, server::HttpResponse& res) {
    gate.hold();
    res.body = "held";
  });
  taxi::Log log([](std::string_view) {});
  FakeClock clock;
  server::ThrottledLog rejections(log, clock);
  server::Limits limits;
  limits.workers = 1;
  limits.queue = 1;
  server::HttpServer http(router, limits, log, rejections, nullptr);
  const auto port = http.bind("127.0.0.1", 0);
  ASSERT_TRUE(port);
  std::thread serving([&] { (void)http.run(); });

  const std::string hold = "GET /hold HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  RawSocket first(port.value()), second(port.value()), third(port.value());
  ASSERT_TRUE(first.send(hold));
  ASSERT_TRUE(gate.waitEntered(1));
  ASSERT_TRUE(second.send(hold));
  ASSERT_TRUE(third.send(hold));
  // Whichever of the two came last finds the queue full and is answered
  // while the worker is still held.
  bool closed = false;
  std::string refused, waiting;
  RawSocket* other = nullptr;
  for (int i = 0; i < 200 && refused.empty(); ++i) {
    for (RawSocket* s : {&second, &third}) {
      if (!refused.empty()) break;
      refused = s->readAll(50, closed);
      if (!refused.empty()) other = s == &second ? &third : &second;
    }
  }
  EXPECT_EQ(firstStatus(refused), 503) << refused;
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos);
  gate.open();
  EXPECT_EQ(firstStatus(first.readAll(20000, closed)), 200);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(firstStatus(other->readAll(20000, closed)), 200);
  http.stop();
  serving.join();
}

TEST(Transport, AWriteFloodNeverKeepsAReadWaiting) {
  // Every write worker held and the write queue full: writes are refused
  // with 503, and reads still go through on workers of their own.
  Gate gate;
  server::Router router;
  router.post(
      "/write",
      [&](const server::HttpRequest&, server::HttpResponse& res) {
        gate.hold();
        res.body = "written";
      },
      server::Work::Write);
  router.post("/read", [](const server::HttpRequest&, server::HttpResponse& res) { res.body = "read"; });
  taxi::Log log([](std::string_view) {});
  FakeClock clock;
  server::ThrottledLog rejections(log, clock);
  server::Limits limits;
  limits.workers = 1;
  limits.queue = 1;
  limits.writeWorkers = 2;
  limits.writeQueue = 2;
  server::HttpServer http(router, limits, log, rejections, nullptr);
  const auto port = http.bind("127.0.0.1", 0);
  ASSERT_TRUE(port);
  std::thread serving([&] { (void)http.run(); });

  const std::string write = request("POST", "/write", "Connection: close\r\n", "x=1");
  std::vector<std::unique_ptr<RawSocket>> writers;
  for (int i = 0; i < 2; ++i) {
    writers.push_back(std::make_unique<RawSocket>(port.value()));
    ASSERT_TRUE(writers.back()->send(write));
  }
  ASSERT_TRUE(gate.waitEntered(2));
  // Two more fill the write queue and a third is refused at once, whichever
  // of the three comes last...
  std::vector<std::unique_ptr<RawSocket>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(std::make_unique<RawSocket>(port.value()));
    ASSERT_TRUE(waiting.back()->send(write));
  }
  bool closed = false;
  std::string refused;
  for (int t = 0; t < 400 && refused.empty(); ++t) {
    for (auto it = waiting.begin(); it != waiting.end() && refused.empty(); ++it) {
      refused = (*it)->readAll(50, closed);
      if (!refused.empty()) waiting.erase(it);
    }
  }
  EXPECT_EQ(firstStatus(refused), 503) << refused;
  for (auto& w : waiting) writers.push_back(std::move(w));
  // ...and several reads in a row are answered while the writes wait.
  for (int i = 0; i < 4; ++i) {
    RawSocket reader(port.value());
    ASSERT_TRUE(reader.send(request("POST", "/read", "Connection: close\r\n", "x=1")));
    const std::string got = reader.readAll(20000, closed);
    EXPECT_EQ(firstStatus(got), 200) << got;
    EXPECT_NE(got.find("read"), std::string::npos);
  }
  gate.open();
  for (auto& w : writers) EXPECT_EQ(firstStatus(w->readAll(20000, closed)), 200);
  http.stop();
  serving.join();
}

TEST_F(HostileClients, ASecondServerCannotTakeTheSamePort) {
  server::Router router;
  taxi::Log log([](std::string_view) {});
  FakeClock clock;
  server::ThrottledLog rejections(log, clock);
  server::HttpServer second(router, server::Limits{}, log, rejections, nullptr);
  EXPECT_FALSE(second.bind("127.0.0.1", h.port()));
  EXPECT_EQ(httpGet(h.url("/healthz")).status, 200);
}

}  // namespace
}  // namespace taxi::test
