// ServicesProcess: the built taxi-services on a free loopback port with a
// fresh database, as a child process for the length of one test suite.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace taxi::test {

class ServicesProcess {
public:
    /// Starts `executable` and waits (up to ten seconds) for its "serving on" line.
    explicit ServicesProcess(const std::string& executable);
    ~ServicesProcess();
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    /// False when it did not come up; `output()` says why.
    [[nodiscard]] bool running() const { return port_ > 0; }
    /// "http://127.0.0.1:PORT".
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] const std::string& output() const { return output_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string output_;
};

}  // namespace taxi::test
