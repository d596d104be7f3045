// StaticFiles: the browser build's page (index.html, taxi.js, taxi.wasm, ...)
// served under /play/ from one folder, so the game in the browser talks to
// the same origin as its scores, ad lists and links. Only plain files
// directly in that folder, named with letters, digits, '.', '-' and '_' (no
// leading dot), of a known type and at most a bounded size; no links, no
// sub-folders, nothing outside it. A "NAME.gz" beside a file is sent instead
// to clients that take gzip.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "HttpMessage.h"
#include "Result.h"
#include "Router.h"

namespace taxi::server {

class StaticFiles {
public:
    /// Largest file served.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    /// A folder that exists; an error otherwise.
    [[nodiscard]] static Result<StaticFiles> open(const std::string& folder);

    /// Answers GET `name` (the part of the path after the prefix; empty for
    /// the index page): 200 with the file, or 404.
    void answer(std::string_view name, std::string_view acceptEncoding, HttpResponse& res) const;

    /// The MIME type of a name's extension; empty for a type not served.
    [[nodiscard]] static std::string_view typeOf(std::string_view name);
    /// A name served at all (see above).
    [[nodiscard]] static bool safeName(std::string_view name);

private:
    explicit StaticFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

/// GET /play/ (the index), /play/NAME and a redirect from /play to /play/.
void addStaticRoutes(Router& router, const StaticFiles& files);

}  // namespace taxi::server
