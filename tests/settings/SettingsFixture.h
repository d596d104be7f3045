// A fresh folder per test, and a way to run a piece of a test as a user
// without special rights (root may write anything, so read-only files and
// closed folders only show as another user).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/Log.h"

namespace taxi::test {

struct SettingsFixture : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("taxi-settings-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path file = dir / "settings.db";
    Log log;
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir, ec);
    }
};

/// The user id the unprivileged parts run as when the tests run as root.
inline constexpr uid_t kNobody = 65534;

/// Runs `body` in a child process without root's rights and returns what it
/// returned (a short text of findings); "crashed" when the child did not end well.
inline std::string runUnprivileged(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const std::string found = body();
        const ssize_t written = ::write(out[1], found.data(), found.size());
        ::_exit(written == static_cast<ssize_t>(found.size()) ? 0 : 4);
    }
    ::close(out[1]);
    std::string found;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) found.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? found : "crashed";
}

}  // namespace taxi::test
