/*
 * Picks a handler by walking the routes in the order they were added and taking the first whose
 * pattern and method both fit. The kind of work is looked up through the same pattern matching,
 * without running a handler. Requests that fit no route are answered here with 404 or 405. Adding
 * a route changes the shared table, while lookups only read it.
 */
#include "Router.h"

#include "Form.h"
#include "Text.h"

namespace taxi::server {

namespace {

constexpr std::size_t kMaxParamDigits = 10;

// Matches `path` against `pattern`; the digits "{}" stands for go to `param`.
bool matches(std::string_view pattern, std::string_view path, std::string& param) {
    if (pattern.ends_with('*')) {
        // A prefix: the rest of the path, whatever it holds, is the handler's to check.
        const std::string_view head = pattern.substr(0, pattern.size() - 1);
        if (!path.starts_with(head)) return false;
        param = std::string(path.substr(head.size()));
        return true;
    }
    const auto hole = pattern.find("{}");
    if (hole == std::string_view::npos) return pattern == path;
    const std::string_view head = pattern.substr(0, hole), tail = pattern.substr(hole + 2);
    // The length test keeps head and tail from sharing characters: for "/a/{}/a" the path "/a/a"
    // has 4 where 5 are needed, and the subtraction below would wrap.
    if (path.size() < head.size() + tail.size() || !path.starts_with(head) || !path.ends_with(tail)) {
        return false;
    }
    const std::string_view middle = path.substr(head.size(), path.size() - head.size() - tail.size());
    if (!isDigits(middle, kMaxParamDigits)) return false;
    param = std::string(middle);
    return true;
}

}  // namespace

std::string_view HttpRequest::header(std::string_view name) const {
    // Names are compared byte for byte; the first of several equal ones wins.
    for (const auto& [k, v] : headers) {
        if (k == name) return v;
    }
    return {};
}

std::string HttpRequest::queryValue(std::string_view key) const {
    // The value is copied out because the parsed form ends with this call. A query that fails to
    // parse gives an empty string.
    auto fields = parseForm(query);
    return fields ? std::string(fields.value().get(key)) : std::string();
}

void refuse(HttpResponse& res, int status) {
    res.status = status;
    res.contentType = "text/plain; charset=utf-8";
    res.body = "request refused (" + std::to_string(status) + ")\n";
}

void Router::add(std::string method, std::string pattern, Handler handler, Work work) {
    routes_.push_back({std::move(method), std::move(pattern), std::move(handler), work});
}

Work Router::workOf(std::string_view method, std::string_view path) const {
    for (const Route& r : routes_) {
        std::string param;
        if (r.method == method && matches(r.pattern, path, param)) return r.work;
    }
    return Work::Read;
}

std::string_view Router::dispatch(HttpRequest& req, HttpResponse& res) const {
    const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : std::string_view(req.method);
    const Route* other = nullptr;
    for (const Route& r : routes_) {
        std::string param;
        if (!matches(r.pattern, req.path, param)) continue;
        if (r.method != method) {
            // The search goes on, since a later route may have the same path under the wanted
            // method; 405 follows only when none does.
            other = &r;
            continue;
        }
        req.pathParam = std::move(param);
        r.handler(req, res);
        return r.pattern;
    }
    if (other) {
        refuse(res, 405);
        res.setHeader("Allow", other->method == "GET" ? "GET, HEAD" : other->method);
        return other->pattern;
    }
    refuse(res, 404);
    return "-";
}

}  // namespace taxi::server
