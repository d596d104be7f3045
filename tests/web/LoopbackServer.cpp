#include "LoopbackServer.h"

#include <chrono>

#include "platform/web/WebService.h"

namespace taxi::test {

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket already listens: clients queue in its backlog until the loop runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server whose loop has started.
    while (!server_.is_running()) std::this_thread::yield();
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::stallUntilStopped() {
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
}

bool pumpUntilDone(WebService& web, const WebRequest& request) {
    // A bound a loaded machine meets: loopback answers come in milliseconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request.done() && std::chrono::steady_clock::now() < give_up) web.pump(std::chrono::milliseconds(10));
    return request.done();
}

}  // namespace taxi::test
