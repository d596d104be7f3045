// Browser: opens links in the system's web browser. Only http and https
// addresses, checked first; the opener (xdg-open on Linux desktops) is
// started directly with the address as its one argument, never through a
// shell, so no character of a link is interpreted.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/Service.h"

namespace taxi {

class Log;

class Browser : public Service {
public:
    /// `opener` is looked up on PATH unless it holds a "/". The log must outlive the service.
    explicit Browser(Log& log, std::string opener = "xdg-open");
    /// A browser that starts no opener: it checks and records every link it
    /// is asked to open (tests, scripted runs).
    [[nodiscard]] static std::unique_ptr<Browser> recording(Log& log);
    ~Browser() override;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    /// Hands the address to the opener. False, with one log line, when the
    /// address is not an http or https URL or the opener cannot be started
    /// (a system without one opens nothing).
    [[nodiscard]] bool openUrl(std::string_view url);

    /// Frame step 1: collects openers that have exited.
    void beginFrame(Runtime&) override { reap(false); }
    /// Waits until every opener started so far has exited (tests, shutdown).
    void waitForOpeners() { reap(true); }
    /// Openers started and not yet collected.
    [[nodiscard]] std::size_t runningOpeners() const { return children_.size(); }
    /// Every link handed on (to the opener, or to the record) in this run, in order.
    [[nodiscard]] const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    void reap(bool block);

    Log& log_;
    std::string opener_;
    std::vector<pid_t> children_;
    std::vector<std::string> opened_;
    bool recordOnly_ = false;
};

}  // namespace taxi
