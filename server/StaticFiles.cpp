/*
 * Turns a requested name into a file body or a 404. The folder is resolved once when opened; each
 * request then checks the name, tries the gzip copy if the client lists that coding, falls back to
 * the plain file, and labels the body by the extension of the name asked for. Bodies are not kept
 * between requests, so each one served is read from disk anew.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace taxi::server {

namespace {

constexpr std::size_t kMaxNameBytes = 64;

struct Type {
    std::string_view extension, mime;
};
constexpr std::array kTypes = {
    Type{".html", "text/html; charset=utf-8"}, Type{".js", "text/javascript; charset=utf-8"},
    Type{".css", "text/css; charset=utf-8"},   Type{".wasm", "application/wasm"},
    Type{".data", "application/octet-stream"}, Type{".png", "image/png"},
    Type{".txt", "text/plain; charset=utf-8"}, Type{".json", "application/json"},
};

// Reads a regular file that is not a link, whole, up to the limit; false otherwise.
bool readPlainFile(const std::filesystem::path& path, std::string& out) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_NONBLOCK
    // keeps a FIFO with no writer from blocking the request thread here; the S_ISREG check below
    // then turns it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // Type and size come from the open descriptor, not the path, so they describe the same file
    // that is read below even if the path is replaced meanwhile.
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= StaticFiles::kMaxBytes;
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // read() may return fewer bytes than asked for, so it repeats until the size from fstat is
        // reached. A file that shrank meanwhile ends the loop early and counts as a failure.
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
        ok = done == static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    return ok;
}

bool acceptsGzip(std::string_view accept) {
    // "gzip" as one of the listed codings (a q=0 refusal is rare enough to ignore here).
    for (std::size_t at = accept.find("gzip"); at != std::string_view::npos; at = accept.find("gzip", at + 4)) {
        // Matches whole codings only: "br, gzip;q=1" passes, while in "x-gzip" the byte before the
        // match is '-', so the search goes on.
        const bool startOk = at == 0 || accept[at - 1] == ' ' || accept[at - 1] == ',';
        const std::size_t end = at + 4;
        const bool endOk = end == accept.size() || accept[end] == ',' || accept[end] == ';' || accept[end] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

Result<StaticFiles> StaticFiles::open(const std::string& folder) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(canonical, ec)) return fail("--web: " + folder + " is not a folder");
    return StaticFiles(canonical);
}

std::string_view StaticFiles::typeOf(std::string_view name) {
    for (const Type& t : kTypes)
        if (name.size() > t.extension.size() && name.ends_with(t.extension)) return t.mime;
    return {};
}

bool StaticFiles::safeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    // The type check also keeps the compressed copies from being asked for by name: "taxi.js.gz"
    // ends in ".gz", which is not in kTypes.
    return name.find("..") == std::string_view::npos && !typeOf(name).empty();
}

void StaticFiles::answer(std::string_view name, std::string_view acceptEncoding, HttpResponse& res) const {
    if (name.empty()) name = "index.html";
    if (!safeName(name)) return refuse(res, 404);
    const std::filesystem::path path = folder_ / std::string(name);
    std::string body;
    bool zipped = false;
    // A missing or unreadable ".gz" is no error, only a reason to try the plain file, which
    // resizes and overwrites whatever the first attempt left in body.
    if (acceptsGzip(acceptEncoding) && readPlainFile(path.string() + ".gz", body))
        zipped = true;
    else if (!readPlainFile(path, body))
        return refuse(res, 404);
    res.status = 200;
    res.contentType = std::string(typeOf(name));
    res.body = std::move(body);
    if (zipped) res.setHeader("Content-Encoding", "gzip");
    res.setHeader("Vary", "Accept-Encoding");
    // A new build is picked up at once; the browser asks again each time.
    res.setHeader("Cache-Control", "no-cache");
    res.setHeader("X-Content-Type-Options", "nosniff");
}

void addStaticRoutes(Router& router, const StaticFiles& files) {
    router.get("/play", [](const HttpRequest&, HttpResponse& res) {
        res.status = 301;
        res.setHeader("Location", "/play/");
        res.body = "moved to /play/\n";
    });
    // The handler keeps a reference, so files must outlive the router's use of this route.
    router.get("/play/*", [&files](const HttpRequest& req, HttpResponse& res) {
        files.answer(req.pathParam, req.header("accept-encoding"), res);
    });
}

}  // namespace taxi::server
