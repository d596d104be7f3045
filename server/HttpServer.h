// HttpServer: the event-driven HTTP/1.1 transport of taxi-services
// (Boost.Beast on Asio). A few I/O threads read and write every connection;
// route handlers run on a fixed pool of worker threads, so an idle or slow
// connection costs a socket and a small buffer, never a worker.
//
// Each request has one deadline from its first byte until it is read whole,
// and its answer another; headers are capped in size and count, bodies
// (chunked too) are refused with 413 once they pass the cap, before they are
// buffered. Range is not served. stop() drains: it stops accepting, closes
// idle connections and answers every request already received.
#pragma once

#include <memory>
#include <string>

#include "AccessLog.h"
#include "Config.h"
#include "Result.h"
#include "Router.h"
#include "ThrottledLog.h"
#include "common/Log.h"

namespace taxi::server {

class HttpServer {
public:
    /// The router, logs and access log (which may be null) must outlive the
    /// server; `limits` is copied.
    HttpServer(const Router& router, const Limits& limits, const Log& log, const ThrottledLog& rejections,
               AccessLog* access);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds the listening socket (no SO_REUSEPORT: a port in use is an
    /// error); port 0 picks a free port. Gives the port.
    [[nodiscard]] Result<int> bind(const std::string& host, int port);

    /// Serves until stop() has drained every connection.
    [[nodiscard]] Result<void> run();

    /// Starts the drain; safe from any thread, also before run().
    void stop();

    struct Impl;  ///< the transport's state, opaque outside HttpServer.cpp

private:
    std::unique_ptr<Impl> impl_;
};

/// Raises this process's open-file limit to its hard limit: every idle
/// client holds a descriptor.
void raiseDescriptorLimit();

}  // namespace taxi::server
