// A small libcurl client for the services' tests, plus a raw socket for
// the cases curl cannot produce (stalled and half-sent requests).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace taxi::test {

struct HttpReply {
  long status = 0;  ///< 0 when the transfer failed
  std::string body;
  std::map<std::string, std::string> headers;  ///< lower-case names
  std::string error;

  /// A header by lower-case name, empty when missing.
  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

/// Transfers give up after `timeoutMs` (status 0).
HttpReply httpGet(const std::string& url, long timeoutMs = 20000);
HttpReply httpPost(const std::string& url, const std::string& body,
                   const std::string& contentType = "application/x-www-form-urlencoded", long timeoutMs = 20000);
/// Sends the body with chunked transfer encoding.
HttpReply httpPostChunked(const std::string& url, const std::string& body);

/// URL-encodes fields in order, as a form post does.
std::string form(std::initializer_list<std::pair<std::string, std::string>> fields);

/// A plain TCP connection to 127.0.0.1.
class RawSocket {
 public:
  explicit RawSocket(int port);
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes);
  /// Reads until the peer closes or `timeoutMs` passes; `closed` tells which.
  std::string readAll(int timeoutMs, bool& closed);
  /// Ends the sending side (a half-close); the socket can still read.
  void shutdownWrite();

 private:
  int fd_ = -1;
};

}  // namespace taxi::test
