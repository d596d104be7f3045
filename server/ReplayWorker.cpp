/*
 * Claims replay jobs, runs the game on each recording in a child process, and turns its report
 * into a verdict for the queue. Each worker thread repeats the same pass: read the settings,
 * claim, runReplay, finish, log. Inside runReplay the recording goes to a scratch folder, the
 * child's stdout comes back through a pipe, and the exit status is judged before the report text.
 * Threads share the queue, the config, the stop flag and the finished counter, while the state of
 * one replay stays local to its call. A stop takes effect between jobs, so a replay under way is
 * still finished and handed in.
 */
#include "ReplayWorker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace taxi::server {

namespace {

constexpr std::size_t kMaxReport = 1 << 20;     // the report the game prints, at most
constexpr rlim_t kMaxFileBytes = 256ull << 20;  // the settings file and art cache a replay writes
constexpr rlim_t kMaxFiles = 256;
constexpr int64_t kCleanupEveryUs = 3600LL * kUsPerSecond;
constexpr int64_t kKeepFinishedUs = 7LL * 86400 * kUsPerSecond;

// Joins the two parts of a timeval: 1 s and 500000 us give 1.5.
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// A private folder, removed with what the replay left in it.
class ScratchDir {
public:
    // mkdtemp fills in the X's and creates the folder for this user alone. On failure path_ stays
    // empty, which the caller has to check.
    explicit ScratchDir(const std::string& parent) {
        std::string pattern = parent + "/taxi-replay-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ScratchDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the first owner still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// O_EXCL makes an existing file an error instead of overwriting it. write() may take only part of
// the text, so the loop goes on from `done`; success needs every byte written and a clean close.
bool writeFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == text.size();
}

// The number after `"key":` inside the report's "replay" object.
bool reportNumber(std::string_view report, std::string_view key, int64_t& out) {
    const auto at = report.find("\"replay\":{");
    if (at == std::string_view::npos) return false;
    const auto end = report.find('}', at);
    const std::string needle = "\"" + std::string(key) + "\":";
    const auto k = report.find(needle, at);
    if (k == std::string_view::npos || k > end) return false;
    // from_chars stops at the first character that is no digit, so
    // `"replay":{"score":600,"finished":true}` gives 600 for the key score.
    const char* first = report.data() + k + needle.size();
    return std::from_chars(first, report.data() + end, out).ec == std::errc();
}

// True only for a literal `true` straight after the colon; a missing key and `false` read the
// same.
bool reportFlag(std::string_view report, std::string_view key) {
    const auto at = report.find("\"replay\":{");
    if (at == std::string_view::npos) return false;
    const auto end = report.find('}', at);
    const auto k = report.find("\"" + std::string(key) + "\":true", at);
    return k != std::string_view::npos && k < end;
}

}  // namespace

// Prepares files and arguments, forks, drains the pipe, reaps the child, then judges. Each early
// return leaves `verified` false and puts the reason in `outcome`.
ReplayRun runReplay(const ReplaySettings& settings, const ReplayJob& job) {
    ReplayRun run;
    if (!settings.knows(job.build)) {
        run.outcome = "unknown build";
        return run;
    }
    // Lives until the function returns, so the folder outlasts the child and is removed on each
    // path out.
    ScratchDir dir(settings.tempDir);
    if (dir.path().empty()) {
        run.outcome = "no scratch folder";
        return run;
    }
    const std::string recording = dir.path() + "/recording.txt";
    if (!writeFile(recording, job.recording)) {
        run.outcome = "cannot write the recording";
        return run;
    }
    // Everything the child needs is made before it exists: after fork() it
    // only makes system calls.
    const std::string prefs = dir.path() + "/settings.db";
    // Each element reaches the game as one argument, so a path with spaces needs no quoting.
    std::vector<std::string> args = {settings.game, "--headless", "--replay", recording, "--prefs", prefs, "--report"};
    // The child gets this list in place of the service's own environment. HOME and XDG_DATA_HOME
    // point into the scratch folder, so files placed by them are removed with it.
    std::vector<std::string> env = {"HOME=" + dir.path(), "XDG_DATA_HOME=" + dir.path(), "ALSOFT_DRIVERS=null",
                                    "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    // Sanitizer builds of the game (tests) keep their options.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    // These pointers lead into the strings of `args` and `env`, so neither list may change from
    // here on. execve needs the closing null in both.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The soft limit raises SIGXCPU; the hard one, two seconds later, kills a game that survives
    // it.
    const rlimit cpu{static_cast<rlim_t>(settings.cpuSeconds), static_cast<rlim_t>(settings.cpuSeconds) + 2};
    // Megabytes to bytes: 512 << 20 is 536870912. A setting of 0 leaves the address space
    // unlimited.
    const rlimit memory{static_cast<rlim_t>(settings.memoryMb) << 20, static_cast<rlim_t>(settings.memoryMb) << 20};
    const rlimit none{0, 0}, files{kMaxFiles, kMaxFiles}, fileSize{kMaxFileBytes, kMaxFileBytes};
    const bool limitMemory = settings.memoryMb > 0;
    const char* workDir = dir.path().c_str();
    // A signal mask survives fork and exec, so the child sets an empty one; otherwise signals
    // blocked in this thread would stay blocked in the game.
    sigset_t noSignals;
    sigemptyset(&noSignals);

    int out[2];
    // Close-on-exec matters because other worker threads fork too: a game of theirs holding this
    // write end would delay the end of file here.
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.outcome = "no pipe";
        return run;
    }
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own lets one kill(-pid) reach the processes the game starts as well.
        setpgid(0, 0);
        sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        setrlimit(RLIMIT_CPU, &cpu);
        if (limitMemory) setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &fileSize);
        setrlimit(RLIMIT_NOFILE, &files);
        if (devNull >= 0) {
            dup2(devNull, 0);
            dup2(devNull, 2);
        }
        // The copy made by dup2 does not carry close-on-exec, so stdout stays open across execve.
        dup2(out[1], 1);
        if (chdir(workDir) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; 127 is reported below as "cannot start the game". _exit
        // skips the exit handlers copied from the parent.
        _exit(127);
    }
    ::close(out[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(out[0]);
        run.outcome = "cannot start the game";
        return run;
    }
    setpgid(pid, pid);  // either side may win the race; both ask for the same

    // The report, up to its bound and the deadline; past either the replay is killed.
    std::string report;
    bool timedOut = false, tooLong = false;
    const auto deadline = started + std::chrono::seconds(settings.wallSeconds);
    char chunk[8192];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // Waits at most a second at a time, then the loop checks the deadline again; the cap also
        // keeps the value within int.
        const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero is end of file: no process holds the write end any more.
        if (n <= 0) break;
        // Tested before appending, so `report` never grows past kMaxReport; a report of exactly
        // that size still passes.
        if (report.size() + static_cast<std::size_t>(n) > kMaxReport) {
            tooLong = true;
            break;
        }
        report.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (timedOut || tooLong) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and also yields its CPU times, which the "cpu limit" test below relies
    // on.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    // What the replay left running in its group goes with it.
    kill(-pid, SIGKILL);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);

    // These two come before the signal test, as the SIGKILL sent above would otherwise be reported
    // as "ended by signal 9".
    if (timedOut) {
        run.outcome = "wall-clock limit";
        return run;
    }
    if (tooLong) {
        run.outcome = "report over its bound";
        return run;
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // SIGKILL alone does not tell who sent it, so the CPU time decides. With a limit of 60, a
        // kill after 62 s is "cpu limit" and one after 5 s is "ended by signal 9".
        run.outcome = sig == SIGXCPU || (sig == SIGKILL && run.cpuSeconds >= settings.cpuSeconds)
                          ? "cpu limit"
                          : "ended by signal " + std::to_string(sig);
        return run;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 3) {
        run.outcome = "unknown build";
        return run;
    }
    // Status 4 is judged by its report just as 0 is.
    if (code != 0 && code != 4) {
        run.outcome = code == 127 ? "cannot start the game" : "exit status " + std::to_string(code);
        return run;
    }
    int64_t score = 0, frames = 0;
    if (!reportNumber(report, "score", score) || !reportFlag(report, "finished")) {
        run.outcome = "no replay in the report";
        return run;
    }
    // Frames serve only the log, so a report without them still counts and leaves 0.
    reportNumber(report, "frames", frames);
    run.score = score;
    run.frames = frames;
    // Reaching more than the claim is enough: for a claim of 600, 640 verifies and 590 gives "fell
    // short: 590 of 600".
    run.verified = score >= job.claimed;
    run.outcome =
        (run.verified ? "reached " : "fell short: ") + std::to_string(score) + " of " + std::to_string(job.claimed);
    return run;
}

std::string replayWorkerName() {
    char host[256] = {};
    // The zeroed last byte, kept out of the length passed, ends the name even if it was cut short.
    if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "host");
    return std::string(host) + ":" + std::to_string(getpid());
}

ReplayWorker::ReplayWorker(ReplayQueue& queue, ConfigWatcher& config, const Clock& clock, const Log& log,
                           std::string name)
    : queue_(queue), config_(config), clock_(clock), log_(log), name_(std::move(name)) {}

ReplayWorker::~ReplayWorker() { stop(); }

// The thread count is read once, so a later change of `workers` has no effect on running threads.
// After stop() the flag stays set, and new threads would leave at once.
void ReplayWorker::start() {
    const int n = config_.current()->config.replay.workers;
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { loop(i); });
}

// Can be called again, as the destructor does, because the list is then empty. A worker thread
// must not call it, since it would join itself.
void ReplayWorker::stop() {
    stopping_ = true;
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

// Sleeps between polls; the predicate ignores spurious wake-ups and ends the wait early once
// stopping_ is set.
void ReplayWorker::pause(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, wait, [this] { return stopping_.load(); });
}

void ReplayWorker::loop(int index) {
    // The index keeps threads of one process apart as lease holders, for example "host:1234/0" and
    // "host:1234/1".
    const std::string me = name_ + "/" + std::to_string(index);
    int64_t lastCleanup = 0;
    while (!stopping_) {
        // Read anew on each pass, so changed limits apply from the next job; `r` refers into this
        // snapshot, which is held until the pass ends.
        const auto settings = config_.current();
        const ReplaySettings& r = settings->config.replay;
        const int64_t now = clock_.nowUs();
        // Thread 0 alone cleans up, so a process does not repeat the work once per thread. A
        // failed cleanup is logged and tried again after the next interval.
        if (index == 0 && now - lastCleanup > kCleanupEveryUs) {
            lastCleanup = now;
            if (auto gone = queue_.deleteFinished(now - kKeepFinishedUs); !gone)
                log_.line("replay cleanup: " + gone.error());
        }
        auto job = queue_.claim(me, now, now + static_cast<int64_t>(r.lease()) * kUsPerSecond, r.attempts);
        if (!job) {
            log_.line("replay claim: " + job.error());
            pause(r.poll);
            continue;
        }
        // An empty optional means no job is due, which is no error and is not logged.
        if (!job.value()) {
            pause(r.poll);
            continue;
        }
        const ReplayJob& j = *job.value();
        const ReplayRun run = runReplay(r, j);
        auto done = queue_.finish(j, me, run.verified ? ReplayVerdict::Verified : ReplayVerdict::Failed, run.outcome,
                                  clock_.nowUs());
        // The verdict could not be handed in, so the run is neither counted nor logged as a
        // finished job.
        if (!done) {
            log_.line("replay finish: " + done.error());
            continue;
        }
        // Counts unverified runs and those whose lease was lost, too.
        ++finished_;
        char figures[96];
        std::snprintf(figures, sizeof figures, ", %lld frames, %.2f s wall, %.2f s cpu",
                      static_cast<long long>(run.frames), run.wallSeconds, run.cpuSeconds);
        log_.line("replay job " + std::to_string(j.id) + (done.value() ? ": " : " (lease lost): ") +
                  (run.verified ? "verified, " : "unverified, ") + run.outcome + figures);
    }
}

}  // namespace taxi::server
