/*
 * Runs blocking HTTP requests through libcurl and offers a loopback TCP socket whose bytes the
 * caller controls. Each request function makes its own curl handle, sets the URL and body, and
 * passes the handle to a shared step that collects the answer into an HttpReply. The handle is
 * freed on return, so no connection carries over between calls. The raw socket bypasses curl: its
 * caller picks when to send, half-close and read.
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace taxi::test {

namespace {

struct CurlCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListCleanup {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Curl may deliver one body in several pieces without a terminating NUL, so this appends by
// length. Returning another count would make curl abort the transfer.
size_t onBody(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// Gets one header line per call. "Retry-After: 30\r\n" is stored as "retry-after" with value "30";
// the status line has no colon and is skipped, and a repeated name keeps its last value.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
  const std::string line(data, size * n);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // For an empty header the search gives npos, and npos + 1 wraps to 0, so the whole value is
    // erased.
    value.erase(value.find_last_not_of("\r\n") + 1);
    (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
  }
  return size * n;
}

HttpReply perform(CURL* c, curl_slist* headers, long timeoutMs = 20000) {
  HttpReply reply;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  const CURLcode rc = curl_easy_perform(c);
  // Only a failed transfer ends here. An HTTP status such as 503 is still CURLE_OK and reaches the
  // caller in `status`.
  if (rc != CURLE_OK) {
    reply.error = curl_easy_strerror(rc);
    return reply;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace

HttpReply httpGet(const std::string& url, long timeoutMs) {
  std::unique_ptr<CURL, CurlCleanup> c(curl_easy_init());
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  return perform(c.get(), nullptr, timeoutMs);
}

HttpReply httpPost(const std::string& url, const std::string& body, const std::string& contentType, long timeoutMs) {
  std::unique_ptr<CURL, CurlCleanup> c(curl_easy_init());
  // Curl keeps a pointer to this list, so it has to live until the transfer is over.
  std::unique_ptr<curl_slist, ListCleanup> headers(
      curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str()));
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.c_str());
  // The explicit size lets a body with NUL bytes go out whole; curl would otherwise measure it
  // with strlen.
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  return perform(c.get(), headers.get(), timeoutMs);
}

HttpReply httpPostChunked(const std::string& url, const std::string& body) {
  struct Source {
    const std::string* body;
    size_t offset = 0;
  } source{&body};
  std::unique_ptr<CURL, CurlCleanup> c(curl_easy_init());
  curl_slist* list = curl_slist_append(nullptr, "Transfer-Encoding: chunked");
  list = curl_slist_append(list, "Content-Type: application/x-www-form-urlencoded");
  std::unique_ptr<curl_slist, ListCleanup> headers(list);
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
  // Hands out at most 1000 bytes per call: a 2500-byte body goes as 1000, 1000 and 500, then 0
  // ends it. The unary plus turns the lambda into the plain function pointer a variadic call
  // needs.
  curl_easy_setopt(
      c.get(), CURLOPT_READFUNCTION, +[](char* out, size_t size, size_t n, void* user) -> size_t {
        auto* s = static_cast<Source*>(user);
        const size_t len = std::min(size * n, std::min<size_t>(1000, s->body->size() - s->offset));
        s->body->copy(out, len, s->offset);
        s->offset += len;
        return len;
      });
  curl_easy_setopt(c.get(), CURLOPT_READDATA, &source);
  return perform(c.get(), headers.get());
}

// {"a", "x y"}, {"b", "1&2"} gives "a=x%20y&b=1%262".
std::string form(std::initializer_list<std::pair<std::string, std::string>> fields) {
  std::unique_ptr<CURL, CurlCleanup> c(curl_easy_init());
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out += '&';
    char* k = curl_easy_escape(c.get(), key.data(), static_cast<int>(key.size()));
    char* v = curl_easy_escape(c.get(), value.data(), static_cast<int>(value.size()));
    out += std::string(k) + "=" + v;
    curl_free(k);
    curl_free(v);
  }
  return out;
}

RawSocket::RawSocket(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A refused connection leaves -1, which connected() reports and the destructor skips.
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawSocket::~RawSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawSocket::send(const std::string& bytes) {
  // MSG_NOSIGNAL turns a write to a closed peer into a false result, not a SIGPIPE that would end
  // the test process.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void RawSocket::shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

std::string RawSocket::readAll(int timeoutMs, bool& closed) {
  std::string out;
  closed = false;
  // The deadline is fixed once, so a peer that trickles bytes cannot extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return out;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      closed = true;
      return out;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace taxi::test
