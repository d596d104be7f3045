/*
 * Spawns the service executable with its output going into a pipe, then reads that pipe until a
 * line names the port the child listens on. The constructor does the whole start-up; a port_ still
 * at 0 afterwards means it failed, and output_ keeps the text gathered until then. The destructor
 * ends the child before it deletes the directory with the database and log.
 */
#include "ServicesProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <vector>

extern char** environ;

namespace taxi::test {

ServicesProcess::ServicesProcess(const std::string& executable) {
    dir_ = std::filesystem::temp_directory_path() / ("taxi-services-test-" + std::to_string(getpid()) + "-" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {executable,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--db",
                                     (dir_ / "scores.db").string(),
                                     "--access-log",
                                     (dir_ / "access.log").string()};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn has
    // returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, read() would never report end of file after the
    // child exits.
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) {
        pid_ = -1;
        output_ = "cannot start " + executable;
        return;
    }
    const std::regex serving("serving on 127\\.0\\.0\\.1:(\\d+)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        // Waking every 100 ms lets the loop check the deadline even when the child prints nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[1024];
        const ssize_t n = read(out_, buf, sizeof buf);
        // End of file before a port was seen: port_ stays 0.
        if (n <= 0) break;
        output_.append(buf, static_cast<std::size_t>(n));
        std::smatch m;
        if (std::regex_search(output_, m, serving)) {
            port_ = std::stoi(m[1]);
            break;
        }
    }
}

ServicesProcess::~ServicesProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace taxi::test
