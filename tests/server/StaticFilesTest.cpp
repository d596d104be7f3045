// The browser build's page under /play/: only plain files of the folder, by
// name, with their types; nothing else of the disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Router.h"
#include "StaticFiles.h"

namespace taxi::server {
namespace {

namespace fs = std::filesystem;

// Requests go straight to the router, with no socket. The folder holds one example of each kind of
// entry, and each file has its own text, so a body shows which file was read.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart; the removal clears what an
    // earlier run with the same id left.
    root = fs::temp_directory_path() / ("taxi-static-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "play" / "sub");
    write(root / "play" / "index.html", "<!doctype html>");
    // The length is given because the text starts with a NUL, which would otherwise make it an
    // empty string.
    write(root / "play" / "taxi.wasm", std::string("\0asm", 4));
    write(root / "play" / "taxi.js", "plain");
    write(root / "play" / "taxi.js.gz", "zipped");
    write(root / "play" / "sub" / "inner.js", "inner");
    write(root / "play" / ".hidden.js", "hidden");
    write(root / "play" / "tool.exe", "binary");
    write(root / "secret.txt", "outside");
    // The link's name and place look servable, but its target lies outside the folder.
    fs::create_symlink(root / "secret.txt", root / "play" / "link.txt");
    // A directory with a script's name: the extension alone cannot tell it from a file.
    fs::create_directory(root / "play" / "folder.js");
    auto opened = StaticFiles::open((root / "play").string());
    // A fatal failure here makes the test framework skip the test body; TearDown still runs.
    ASSERT_TRUE(opened);
    files = std::make_unique<StaticFiles>(std::move(opened).value());
    addStaticRoutes(router, *files);
  }
  void TearDown() override { fs::remove_all(root); }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  HttpResponse get(std::string path, std::string acceptEncoding = "") {
    HttpRequest req;
    req.method = "GET";
    req.path = std::move(path);
    // An empty argument sends no header at all, not an empty one.
    if (!acceptEncoding.empty()) req.headers.emplace_back("accept-encoding", acceptEncoding);
    HttpResponse res;
    router.dispatch(req, res);
    return res;
  }
  // Compares names with exact case and returns the first match; a missing header reads the same as
  // an empty one.
  static std::string header(const HttpResponse& res, std::string_view name) {
    for (const auto& [k, v] : res.headers)
      if (k == name) return v;
    return {};
  }

  fs::path root;
  std::unique_ptr<StaticFiles> files;
  Router router;
};

TEST_F(StaticFilesTest, ServesThePageAndItsFilesWithTheirTypes) {
  struct Case {
    const char* path;
    const char* type;
    const char* body;
  };
  const Case cases[] = {
      {"/play/", "text/html; charset=utf-8", "<!doctype html>"},
      {"/play/index.html", "text/html; charset=utf-8", "<!doctype html>"},
      {"/play/taxi.js", "text/javascript; charset=utf-8", "plain"},
  };
  for (const Case& c : cases) {
    const HttpResponse res = get(c.path);
    EXPECT_EQ(res.status, 200) << c.path;
    EXPECT_EQ(res.contentType, c.type) << c.path;
    EXPECT_EQ(res.body, c.body) << c.path;
    EXPECT_EQ(header(res, "X-Content-Type-Options"), "nosniff") << c.path;
  }
  const HttpResponse wasm = get("/play/taxi.wasm");
  EXPECT_EQ(wasm.contentType, "application/wasm");
  EXPECT_EQ(wasm.body, std::string("\0asm", 4));
}

TEST_F(StaticFilesTest, SendsTheGzipCopyOnlyToClientsThatTakeIt) {
  // gzip comes second and carries a weight, so the header has to be read as a list. The type must
  // stay that of the script, not of the archive.
  const HttpResponse zipped = get("/play/taxi.js", "br, gzip;q=0.9");
  EXPECT_EQ(zipped.body, "zipped");
  EXPECT_EQ(header(zipped, "Content-Encoding"), "gzip");
  EXPECT_EQ(zipped.contentType, "text/javascript; charset=utf-8");
  // "xgzip" contains "gzip", so a plain substring search would wrongly send the zipped copy.
  for (const char* accept : {"", "identity", "xgzip"}) {
    const HttpResponse plain = get("/play/taxi.js", accept);
    EXPECT_EQ(plain.body, "plain") << accept;
    EXPECT_EQ(header(plain, "Content-Encoding"), "") << accept;
  }
}

TEST_F(StaticFilesTest, RefusesWhatIsNotAPlainFileOfTheFolder) {
  // Covers climbing out, plain and percent-encoded, then a subfolder, a hidden name, an unserved
  // type, a link, a directory, and the zipped copy asked for by its own name. The last path starts
  // with a real file's name and ends in ".js". All get the same 404 as a missing file.
  for (const char* path :
       {"/play/../secret.txt", "/play/..%2fsecret.txt", "/play/sub/inner.js", "/play/.hidden.js", "/play/tool.exe",
        "/play/link.txt", "/play/folder.js", "/play/missing.js", "/play/taxi.js.gz", "/play//etc/passwd",
        "/play/%2e%2e/secret.txt", "/play/..", "/play/index.html%00.js"}) {
    const HttpResponse res = get(path);
    EXPECT_EQ(res.status, 404) << path;
    // "outside" is the text of secret.txt, so this catches a leak even in an error body.
    EXPECT_EQ(res.body.find("outside"), std::string::npos) << path;
  }
}

// Without the final slash a browser would resolve the page's relative "taxi.js" to "/taxi.js".
TEST_F(StaticFilesTest, TheBareFolderNameRedirectsToThePage) {
  const HttpResponse res = get("/play");
  EXPECT_EQ(res.status, 301);
  EXPECT_EQ(header(res, "Location"), "/play/");
}

TEST(StaticFilesOpen, RefusesAFolderThatIsNotThere) { EXPECT_FALSE(StaticFiles::open("/nonexistent/taxi-play")); }

}  // namespace
}  // namespace taxi::server
