// LoopbackServer: a cpp-httplib server on a free loopback port, run on its
// own thread for one test, for answers the real services never give
// (error statuses, garbage, oversized bodies, stalls).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace taxi {
class WebService;
class WebRequest;
}  // namespace taxi

namespace taxi::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Add routes before calling start().
    httplib::Server& routes() { return server_; }
    /// Binds and starts serving.
    void start();
    /// "http://127.0.0.1:PORT".
    [[nodiscard]] std::string url(std::string_view path = "") const;

    /// Blocks a handler until the server stops (a stalled answer).
    void stallUntilStopped();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

/// Pumps the service until the request is done or 30 seconds passed.
bool pumpUntilDone(WebService& web, const WebRequest& request);

}  // namespace taxi::test
