/*
 * Starts one opener process for each accepted link and remembers its pid until the process has
 * been collected. openUrl checks the address first, then either only records it or spawns the
 * opener. The pid list links openUrl to reap, which each frame, waitForOpeners and the destructor
 * call, so that exited openers do not stay behind as zombies.
 */
#include "platform/web/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "platform/web/WebUrl.h"

extern char** environ;

namespace taxi {

namespace {

// posix_spawn file actions and attributes as owned values.
struct SpawnActions {
    posix_spawn_file_actions_t value;
    SpawnActions() { posix_spawn_file_actions_init(&value); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

}  // namespace

Browser::Browser(Log& log, std::string opener) : log_(log), opener_(std::move(opener)) {}

std::unique_ptr<Browser> Browser::recording(Log& log) {
    auto browser = std::make_unique<Browser>(log, "");
    browser->recordOnly_ = true;
    return browser;
}

// Does not block, so an opener that is still running cannot hold up the shutdown.
Browser::~Browser() { reap(false); }

bool Browser::openUrl(std::string_view url) {
    if (!isWebUrl(url)) {
        log_.line("browser: refused to open a link that is not an http or https address");
        return false;
    }
    if (recordOnly_) {
        opened_.emplace_back(url);
        return true;
    }
    // The opener must not read the game's input or write into its output.
    SpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.value, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions.value, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions.value, 2, "/dev/null", O_WRONLY, 0);

    std::string program = opener_;
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself rather than setting errno, hence strerror(rc)
    // below.
    const int rc = posix_spawnp(&pid, opener_.c_str(), &actions.value, nullptr, argv, environ);
    if (rc != 0) {
        log_.print("browser: cannot open links here (", opener_, ": ", std::strerror(rc), ")");
        return false;
    }
    children_.push_back(pid);
    opened_.emplace_back(url);
    return true;
}

void Browser::reap(bool block) {
    std::erase_if(children_, [block](pid_t pid) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, block ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        // With WNOHANG, 0 means the child still runs and its pid stays; a lasting error such as
        // ECHILD drops the pid, which would otherwise be polled every frame.
        return r != 0;  // exited, or not ours to wait for any more
    });
}

}  // namespace taxi
