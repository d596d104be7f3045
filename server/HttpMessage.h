// HttpMessage: the request and answer the route handlers see, free of any
// HTTP library, so the handlers do not depend on the transport.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taxi::server {

/// One request as the transport read it.
struct HttpRequest {
    std::string method;                                        ///< "GET", "POST", ...
    std::string path;                                          ///< the target without its query
    std::string query;                                         ///< after "?", still URL-encoded
    std::vector<std::pair<std::string, std::string>> headers;  ///< lower-case names
    std::string body;
    std::string clientAddress;  ///< the peer, or the client a trusted proxy names
    std::string pathParam;      ///< what a route's "{}" matched

    /// The first header of that lower-case name, or the empty text.
    std::string_view header(std::string_view name) const;
    /// A query field decoded, or the empty text (also for a malformed query).
    std::string queryValue(std::string_view key) const;
};

/// One answer. Without a body type the body is plain text.
struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    void setHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

}  // namespace taxi::server
