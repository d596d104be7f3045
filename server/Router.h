// Router: maps a method and a path to a handler. A path may hold one "{}",
// which matches 1..10 decimal digits and reaches the handler as pathParam;
// a pattern ending in "*" matches every path it starts, the rest of the path
// reaching the handler as pathParam unchecked.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpMessage.h"

namespace taxi::server {

/// Which workers answer a route: writes wait in a queue of their own, so a
/// flood of them never keeps a read waiting.
enum class Work { Read, Write };

class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    /// Adds a route; GET routes answer HEAD as well.
    void get(std::string pattern, Handler handler) { add("GET", std::move(pattern), std::move(handler)); }
    void post(std::string pattern, Handler handler, Work work = Work::Read) {
        add("POST", std::move(pattern), std::move(handler), work);
    }
    void add(std::string method, std::string pattern, Handler handler, Work work = Work::Read);

    /// The kind of work a request is: Write for a write route's method and
    /// path, Read for everything else (unknown paths included).
    [[nodiscard]] Work workOf(std::string_view method, std::string_view path) const;

    /// Answers `req` (404 for an unknown path, 405 for a known path with
    /// another method). Gives the pattern of the route taken, or "-"; the
    /// pattern never holds request data, so it is safe to log.
    std::string_view dispatch(HttpRequest& req, HttpResponse& res) const;

private:
    struct Route {
        std::string method, pattern;
        Handler handler;
        Work work = Work::Read;
    };
    std::vector<Route> routes_;
};

/// A short refusal text for status codes the transport and router set.
void refuse(HttpResponse& res, int status);

}  // namespace taxi::server
