// bench_server: throughput and latency of the score service over loopback.
// Seeds a store with a million scores, starts the service in-process and
// drives /healthz (the ceiling), getscore and savescore with concurrent
// keep-alive clients, then prints requests/s, p50/p99 and the ratio to the
// ceiling. getscore runs a second time with hostile connections mixed in:
// slow ones that send a header byte a second and idle ones that never send
// anything.
//
// A mixed phase follows: 80 % getscore, 20 % savescore. The resident
// memory of the process (server and clients) is printed at the end.
//
//   bench_server [--scores N] [--clients N] [--seconds S] [--slow N] [--idle N]
//                [--db PATH|postgresql://...] [--workers N]
// --workers sets the server's read and write workers (default: the
// clients + 8 of each; 0: the services' own defaults). --url drives running
// services instead (a proxy or one instance; --db then names their
// database, seeded first): client N posts from 127.0.0.(10 + N % 200), so a
// proxy balancing by client address spreads them.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ConfigWatcher.h"
#include "HttpServer.h"
#include "OpenStore.h"
#include "Service.h"

using namespace taxi::server;
using Steady = std::chrono::steady_clock;

namespace {

struct Args {
  long scores = 1'000'000;
  int clients = 64;
  double seconds = 4;
  int slow = 300;
  int idle = 2000;
  std::string db;
  int workers = -1;  ///< -1: clients + 8; 0: the services' defaults
  std::string url;   ///< running services to drive; empty: an in-process server
};

Args parseArgs(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--scores") a.scores = std::atol(argv[i + 1]);
    if (key == "--clients") a.clients = std::atoi(argv[i + 1]);
    if (key == "--seconds") a.seconds = std::atof(argv[i + 1]);
    if (key == "--slow") a.slow = std::atoi(argv[i + 1]);
    if (key == "--idle") a.idle = std::atoi(argv[i + 1]);
    if (key == "--db") a.db = argv[i + 1];
    if (key == "--workers") a.workers = std::atoi(argv[i + 1]);
    if (key == "--url") a.url = argv[i + 1];
  }
  return a;
}

// Seeding and both score endpoints draw from this one range, so requests aim at the same devices
// the store was filled with. A million scores average five per device.
constexpr int kDevices = 200'000;

// The seeded rows and the request bodies must spell an id the same way, so both go through here.
std::string deviceId(long n) { return "bench-device-" + std::to_string(n); }

double msSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

Result<void> seed(ScoreStore& store, long count, int64_t nowUs) {
  // A fixed seed gives each run the same sequence of draws; only the creation times shift, as they
  // count back from nowUs.
  std::mt19937_64 rng(1093);
  std::uniform_int_distribution<int64_t> score(0, 1'000'000);
  std::uniform_int_distribution<long> device(0, kDevices - 1);
  // Spread over 40 days so the 31-day window and the day window both bite.
  std::uniform_int_distribution<int64_t> age(0, 40 * 86'400LL * 1'000'000);
  constexpr long kBatch = 200'000;
  std::vector<NewScore> batch;
  batch.reserve(kBatch);
  // The inner loop advances `done`, so the outer one has no step of its own. 450,000 scores go in
  // as batches of 200,000, 200,000 and 50,000, and a count of zero writes nothing and succeeds.
  for (long done = 0; done < count;) {
    batch.clear();
    for (; done < count && static_cast<long>(batch.size()) < kBatch; ++done) {
      NewScore s;
      s.gameId = "1093";
      s.deviceId = deviceId(device(rng));
      s.name = "Driver " + std::to_string(done % 9973);
      s.score = score(rng);
      // Icons run from 1 to 10 and stars from 1 to 5: row 12 gets icon 3 and star 3.
      s.iconId = static_cast<int>(done % 10) + 1;
      s.star = static_cast<int>(done % 5) + 1;
      s.clientDate = "12/22/2026 6:00:00 PM";
      s.createdUs = nowUs - age(rng);
      batch.push_back(std::move(s));
    }
    // The first batch that fails ends the seeding, and its error goes to the caller.
    if (auto r = store.addMany(batch); !r) return r;
  }
  return {};
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Curl takes any return other than the full byte count as a write error, and without a callback it
// would print the response to stdout.
size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

struct Phase {
  const char* name;
  // Counts only requests answered with 200; the others are in `errors` and have no latency. p50
  // and p99 are in milliseconds.
  long requests = 0;
  long errors = 0;
  double seconds = 0;
  double p50 = 0, p99 = 0;
  double rate() const { return requests / seconds; }
};

// Runs `clients` threads for `seconds`; `url(thread, n)` and `body(thread,
// n)` give the address and the post body of request n (empty: a GET).
// Client source addresses (--url): none, or one of 200 loopback addresses.
bool spreadClients = false;

template <class Url, class Body>
Phase driveEach(const char* name, Url url, int clients, double seconds, Body body) {
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<long> errors{0};
  std::vector<std::thread> threads;
  const auto start = Steady::now();
  const auto end = start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
  for (int t = 0; t < clients; ++t) {
    threads.emplace_back([&, t] {
      std::unique_ptr<CURL, CurlDeleter> c(curl_easy_init());
      curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, discard);
      const std::string source = "127.0.0." + std::to_string(10 + t % 200);
      if (spreadClients) curl_easy_setopt(c.get(), CURLOPT_INTERFACE, source.c_str());
      curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, 30L);
      auto& mine = latencies[static_cast<std::size_t>(t)];
      for (long n = 0; Steady::now() < end; ++n) {
        curl_easy_setopt(c.get(), CURLOPT_URL, url(t, n).c_str());
        const std::string post = body(t, n);
        if (!post.empty()) {
          curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, post.c_str());
          curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(post.size()));
        }
        const auto t0 = Steady::now();
        const CURLcode rc = curl_easy_perform(c.get());
        long status = 0;
        curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK || status != 200) {
          ++errors;
          continue;
        }
        mine.push_back(msSince(t0));
      }
    });
  }
  for (auto& th : threads) th.join();
  Phase p{name};
  p.seconds = std::chrono::duration<double>(Steady::now() - start).count();
  std::vector<double> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  p.requests = static_cast<long>(all.size());
  p.errors = errors;
  if (!all.empty()) {
    p.p50 = all[all.size() / 2];
    p.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return p;
}

template <class Body>
Phase drive(const char* name, const std::string& url, int clients, double seconds, Body body) {
  return driveEach(
      name, [&](int, long) -> const std::string& { return url; }, clients, seconds, body);
}

// The resident memory of this process in MiB: now and at its peak.
std::pair<double, double> residentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  double now = 0, peak = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("VmRSS:")) now = std::atof(line.c_str() + 6) / 1024;
    if (line.starts_with("VmHWM:")) peak = std::atof(line.c_str() + 6) / 1024;
  }
  return {now, peak};
}

// Plain loopback connections: `slow` of them send a request header one byte
// a second and never finish it, the rest never send a byte.
class HostileConnections {
 public:
  HostileConnections(int port, int slow, int idle) : slow_(slow) {
    for (int i = 0; i < slow + idle; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(port));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // A socket that fails to connect is closed and not kept, so open() may be lower than slow +
      // idle.
      if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        fds_.push_back(fd);
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
    // There is no blank line at the end, so the server has to go on waiting for the rest of the
    // headers.
    const std::string head = "POST /vantic/games/getscore.aspx HTTP/1.1\r\nHost: bench\r\n";
    for (int i = 0; i < slow_ && i < static_cast<int>(fds_.size()); ++i) {
      (void)::send(fds_[static_cast<std::size_t>(i)], head.data(), head.size(), MSG_NOSIGNAL);
    }
    // Started only once fds_ is complete. The list does not change after that, so the thread reads
    // it without a lock.
    dripper_ = std::thread([this] {
      const std::string drip = "X-Slow: 1\r\n";
      // Each round sends the same next byte to all slow connections. The 11 bytes make one whole
      // header line, then start again, so the blank line that would end the request never comes.
      for (std::size_t n = 0; !stop_; ++n) {
        // The slow ones are the first slow_ entries; if fewer sockets opened, all of them are
        // slow. MSG_NOSIGNAL turns a connection closed by the server into a failed send instead of
        // a signal that ends the process.
        for (int i = 0; i < slow_ && i < static_cast<int>(fds_.size()); ++i) {
          (void)::send(fds_[static_cast<std::size_t>(i)], &drip[n % drip.size()], 1, MSG_NOSIGNAL);
        }
        // The second is slept in tenths so that the destructor waits about 100 ms at most for this
        // pause.
        for (int t = 0; t < 10 && !stop_; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~HostileConnections() {
    // The thread must have ended before the sockets are closed, or it could write to a descriptor
    // number already reused.
    stop_ = true;
    dripper_.join();
    for (int fd : fds_) ::close(fd);
  }
  std::size_t open() const { return fds_.size(); }

 private:
  const int slow_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread dripper_;
};

}  // namespace

int main(int argc, char** argv) {
  const Args args = parseArgs(argc, argv);
  raiseDescriptorLimit();  // the hostile phase holds thousands of sockets on both ends
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const auto dir = std::filesystem::temp_directory_path() / ("bench-server-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string db = args.db.empty() ? (dir / "scores.db").string() : args.db;
  const std::string configPath = (dir / "services.conf").string();
  // One client address drives everything, so the per-address limit is lifted.
  std::ofstream settings(configPath);
  settings << "[server]\nqueue = 256\n";
  if (args.workers != 0) {
    const int workers = args.workers < 0 ? args.clients + 8 : args.workers;
    settings << "workers = " << workers << "\nwrite_workers = " << workers << "\n";
  }
  settings << "rate_device = 1000000/1\nrate_address = 1000000/1\n"
           << "rate_getscore = 1000000/1\nkeep_alive_ms = 60000\nrequest_timeout_ms = 60000\n";
  settings.close();

  taxi::Log log;
  log.setTimeStamps(true);
  auto config = ConfigWatcher::start(configPath, log);
  if (!config) return std::fprintf(stderr, "%s\n", config.error().c_str()), 1;
  auto store = openStore(db, config.value()->current()->config.limits.connections());
  if (!store) return std::fprintf(stderr, "%s\n", store.error().c_str()), 1;

  SystemClock clock;
  const auto seedStart = Steady::now();
  if (auto r = seed(*store.value(), args.scores, clock.nowUs()); !r) {
    return std::fprintf(stderr, "seeding failed: %s\n", r.error().c_str()), 1;
  }
  const double seedMs = msSince(seedStart);
  // The server starts on the seeded file as a restarted one would: the
  // bulk load's big cache (and what malloc kept of it) is not its memory.
  store.value().reset();
  malloc_trim(0);
  store = openStore(db, config.value()->current()->config.limits.connections());
  if (!store) return std::fprintf(stderr, "%s\n", store.error().c_str()), 1;
  std::printf("store: %s\nseeded %ld scores in %.1f s (%.0f rows/s)\n",
              isPostgresUri(db) ? "PostgreSQL" : "SQLite (WAL, synchronous=FULL)", args.scores, seedMs / 1000,
              args.scores / (seedMs / 1000));

  std::optional<Service> service;
  std::thread server;
  std::string base = args.url;
  int port = 0;
  if (base.empty()) {
    service.emplace(*store.value(), *config.value(), clock, log);
    auto bound = service->bind("127.0.0.1", 0);
    if (!bound) return std::fprintf(stderr, "%s\n", bound.error().c_str()), 1;
    port = bound.value();
    server = std::thread([&] { (void)service->run(); });
    base = "http://127.0.0.1:" + std::to_string(port);
  } else {
    spreadClients = true;
    std::printf("driving %s\n", base.c_str());
  }

  std::printf("%d concurrent keep-alive clients, %.0f s per endpoint\n\n", args.clients, args.seconds);
  std::vector<Phase> phases;
  const auto getscoreBody = [](int t, long n) {
    return "gameid=1093&uid=" + deviceId((t * 7919L + n * 104729L) % kDevices);
  };
  phases.push_back(
      drive("GET /healthz", base + "/healthz", args.clients, args.seconds, [](int, long) { return std::string(); }));
  phases.push_back(
      drive("POST getscore", base + "/vantic/games/getscore.aspx", args.clients, args.seconds, getscoreBody));
  if (service) {
    // Both ends of every socket live in this process: keep half the
    // descriptors for the server side and some for the clients and the store.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const long room = std::max(0L, static_cast<long>(files.rlim_cur) / 2 - args.clients - 128);
    const int slow = static_cast<int>(std::min<long>(args.slow, room));
    const int idle = static_cast<int>(std::min<long>(args.idle, room - slow));
    if (slow + idle < args.slow + args.idle) {
      std::printf("open-file limit %ld: %d slow and %d idle connections only\n", static_cast<long>(files.rlim_cur),
                  slow, idle);
    }
    HostileConnections hostile(port, slow, idle);
    std::printf("%zu hostile connections open (%d slow, the rest idle)\n\n", hostile.open(), slow);
    phases.push_back(
        drive("getscore+hostile", base + "/vantic/games/getscore.aspx", args.clients, args.seconds, getscoreBody));
  }
  const auto saveBody = [](int t, long n) {
    return "gameid=1093&name=Bench&score=" + std::to_string((t * 31 + n * 17) % 1'000'000) +
           "&iconid=1&star=3&uid=" + deviceId((t * 15485863L + n) % kDevices) + "&date=12%2F22%2F2026+6%3A00%3A00+PM";
  };
  const std::string saveUrl = base + "/vantic/games/savescore.aspx";
  const std::string getUrl = base + "/vantic/games/getscore.aspx";
  phases.push_back(drive("POST savescore", saveUrl, args.clients, args.seconds, saveBody));
  // One request in five a save, spread evenly over the clients.
  const auto isSave = [](int t, long n) { return (t + n) % 5 == 0; };
  phases.push_back(driveEach(
      "mixed 80/20", [&](int t, long n) -> const std::string& { return isSave(t, n) ? saveUrl : getUrl; }, args.clients,
      args.seconds, [&](int t, long n) { return isSave(t, n) ? saveBody(t, n + 7) : getscoreBody(t, n); }));
  if (service) {
    service->stop();
    server.join();
  }

  const double ceiling = phases[0].rate();
  std::printf("%-16s %10s %10s %10s %10s %8s %9s\n", "endpoint", "requests", "req/s", "p50 ms", "p99 ms", "errors",
              "vs /healthz");
  for (const Phase& p : phases) {
    std::printf("%-16s %10ld %10.0f %10.3f %10.3f %8ld %8.1f%%\n", p.name, p.requests, p.rate(), p.p50, p.p99, p.errors,
                100 * p.rate() / ceiling);
  }
  const auto [rss, peak] = residentMiB();
  std::printf("\nresident memory: %.1f MiB now, %.1f MiB at the peak (server and clients)\n", rss, peak);
  std::printf("mixed vs getscore alone: %.2f\n", phases.back().rate() / phases[1].rate());
  store.value().reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  curl_global_cleanup();
  return 0;
}
