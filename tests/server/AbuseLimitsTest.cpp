// Abuse limits over loopback: field checks, the score range, the body cap,
// request deadlines, rate limits and a log that never holds personal data.
// Idle and slow connections: HostileClientsTest.
#include <gtest/gtest.h>

#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

constexpr const char* kSave = "/vantic/games/savescore.aspx";

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields goodFields() {
  return {{"gameid", "1093"},
          {"name", "Ann"},
          {"score", "500"},
          {"iconid", "3"},
          {"star", "4"},
          {"uid", "dev-1"},
          {"date", "5/1/2026 1:45:00 PM"}};
}

std::string encode(const Fields& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += form({{k, v}});
  }
  return out;
}

Fields with(std::string key, std::string value) {
  Fields f = goodFields();
  for (auto& [k, v] : f) {
    if (k == key) v = value;
  }
  return f;
}

class AbuseLimits : public ::testing::Test {
 protected:
  explicit AbuseLimits(std::string limits = "rate_device = 1000/1\nrate_address = 1000/1\n")
      : h(Storage::Sqlite, "[server]\nworkers = 4\nrequest_timeout_ms = 1000\nkeep_alive_ms = 1000\n" + limits) {}

  HttpReply save(const Fields& fields) { return httpPost(h.url(kSave), encode(fields)); }

  bool healthy() { return httpGet(h.url("/healthz")).body == "ok"; }

  ServiceHarness h;
};

TEST_F(AbuseLimits, RefusesBadFieldsWith400) {
  const std::vector<Fields> bad = {
      with("gameid", ""),
      with("gameid", "10x3"),
      with("gameid", "12345678901"),
      with("score", "-1"),
      with("score", "1000000001"),
      with("score", "1e3"),
      with("score", ""),
      with("score", "99999999999999999999"),
      with("iconid", "0"),
      with("iconid", "11"),
      with("star", "0"),
      with("star", "6"),
      with("uid", ""),
      with("uid", "dev#1"),
      with("uid", "dev,1"),
      with("uid", std::string(129, 'a')),
      with("name", std::string(257, 'a')),
      with("name", "\xff\xfe"),
      with("date", std::string(65, '1')),
      with("date", "5/1\n1:45"),
  };
  for (const Fields& f : bad) {
    const HttpReply r = save(f);
    EXPECT_EQ(r.status, 400) << encode(f);
  }
  // A body that is not a form at all, and a repeated field.
  EXPECT_EQ(httpPost(h.url(kSave), "%zz=1").status, 400);
  EXPECT_EQ(httpPost(h.url(kSave), encode(goodFields()) + "&score=9").status, 400);
  EXPECT_TRUE(healthy());
}

TEST_F(AbuseLimits, AcceptsTheEdgesOfEveryRange) {
  for (const Fields& f : {with("score", "0"), with("score", "1000000000"), with("iconid", "10"), with("star", "5"),
                          with("uid", std::string(128, 'a')), with("date", ""), with("name", std::string(256, 'n'))}) {
    EXPECT_EQ(save(f).status, 200) << encode(f);
  }
}

TEST_F(AbuseLimits, CapsTheBodyAt16KiB) {
  const std::string big = encode(goodFields()) + "&pad=" + std::string(16 * 1024, 'p');
  EXPECT_EQ(httpPost(h.url(kSave), big).status, 413);
  EXPECT_EQ(httpPostChunked(h.url(kSave), big).status, 413);
  EXPECT_TRUE(healthy());
}

TEST_F(AbuseLimits, DropsStalledRequests) {
  // Headers that never end, and a body that never arrives: both are cut
  // off at the 1 s request deadline set above. The client waits up to 20 s,
  // so a loaded machine only makes the cut late, and an uncut stall fails.
  for (const std::string& partial : {std::string("GET /healthz HTTP/1.1\r\nHost: x\r\n"),
                                     std::string("POST /vantic/games/savescore.aspx HTTP/1.1\r\nHost: x\r\n"
                                                 "Content-Length: 100\r\n\r\ngameid=1093")}) {
    RawSocket s(h.port());
    ASSERT_TRUE(s.connected());
    ASSERT_TRUE(s.send(partial));
    bool closed = false;
    const std::string answer = s.readAll(20000, closed);
    EXPECT_TRUE(closed) << "connection still open: " << partial;
    EXPECT_EQ(answer.find("200 OK"), std::string::npos);
  }
  EXPECT_TRUE(healthy());
}

TEST_F(AbuseLimits, SurvivesGarbage) {
  for (const std::string& junk : {std::string("\x16\x03\x01\x02\x00", 5), std::string("GET\r\n\r\n"),
                                  std::string("POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"),
                                  "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n"}) {
    RawSocket s(h.port());
    ASSERT_TRUE(s.send(junk));
    bool closed = false;
    (void)s.readAll(200, closed);
  }
  EXPECT_TRUE(healthy());
}

TEST_F(AbuseLimits, LogsBadRequestsWithoutPersonalData) {
  Fields f = with("score", "-5");
  f[1].second = "SecretName";
  f[5].second = "SecretDevice";
  ASSERT_EQ(save(f).status, 400);
  ASSERT_EQ(save(with("uid", "Secret#Device")).status, 400);
  ASSERT_EQ(httpGet(h.url("/no/such/SecretPath")).status, 404);

  const auto lines = h.logLines();
  ASSERT_GE(lines.size(), 3u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line each: " << line;
  }
}

class RateLimits : public AbuseLimits {
 protected:
  RateLimits() : AbuseLimits("rate_device = 3/60\nrate_address = 5/60\n") {}
};

TEST_F(RateLimits, LimitsEachDevice) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(save(goodFields()).status, 200);
  const HttpReply r = save(goodFields());
  EXPECT_EQ(r.status, 429);
  ASSERT_TRUE(r.headers.contains("retry-after"));
  const int wait = std::stoi(r.headers.at("retry-after"));
  EXPECT_GE(wait, 1);
  EXPECT_LE(wait, 20);                                // one token of 3 per minute comes back within 20 s
  EXPECT_EQ(save(with("uid", "dev-2")).status, 200);  // another device is not held up
}

TEST_F(RateLimits, LimitsEachClientAddress) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(save(with("uid", "d" + std::to_string(i))).status, 200);
  const HttpReply r = save(with("uid", "fresh"));
  EXPECT_EQ(r.status, 429);
  EXPECT_TRUE(r.headers.contains("retry-after"));
  // Malformed posts count against the address as well.
  EXPECT_EQ(httpPost(h.url(kSave), "junk").status, 429);
}

TEST(GetscoreLimits, HoldPerIPv6Slash64BehindATrustedProxy) {
  ServiceHarness h(Storage::Sqlite, "[server]\nrate_getscore = 2/60\ntrusted_proxies = 127.0.0.1\n");
  auto get = [&](const std::string& client) {
    const std::string body = "gameid=1093&uid=";
    RawSocket s(h.port());
    s.send(
        "POST /vantic/games/getscore.aspx HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "X-Forwarded-For: " +
        client +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    bool closed = false;
    const std::string answer = s.readAll(10000, closed);
    return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
  };
  EXPECT_EQ(get("2001:db8:0:1::a"), 200);
  EXPECT_EQ(get("2001:db8:0:1::b"), 200);
  EXPECT_EQ(get("2001:db8:0:1:ffff::c"), 429);  // the same /64
  EXPECT_EQ(get("2001:db8:0:2::a"), 200);       // the next /64 has its own limit
  EXPECT_EQ(get("198.51.100.7"), 200);
  // A client's own header before the proxy's does not pick its address.
  EXPECT_EQ(get("203.0.113.1\r\nX-Forwarded-For: 2001:db8:0:1::d"), 429);
}

TEST(EventLimits, HoldPerClientAddress) {
  TempDir dir;
  ServiceHarness h(Storage::Sqlite, "[server]\nrate_events = 3/60\ntrusted_proxies = 127.0.0.1\nevents_file = " +
                                        (dir.path() / "events.log").string() + "\n");
  auto post = [&](const std::string& client, const std::string& body) {
    RawSocket s(h.port());
    s.send(
        "POST /adnet/events.aspx HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "X-Forwarded-For: " +
        client +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    bool closed = false;
    return s.readAll(10000, closed);
  };
  const std::string batch = form({{"app", "5022"}, {"id", "dev-1"}, {"events", "gameStart\tt=1"}});
  EXPECT_NE(post("198.51.100.7", batch).find("200 OK"), std::string::npos);
  EXPECT_NE(post("198.51.100.7", "junk").find(" 400 "), std::string::npos);  // malformed ones count too
  EXPECT_NE(post("198.51.100.7", batch).find("200 OK"), std::string::npos);
  const std::string refused = post("198.51.100.7", batch);
  EXPECT_NE(refused.find(" 429 "), std::string::npos) << refused;
  EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
  EXPECT_NE(post("198.51.100.8", batch).find("200 OK"), std::string::npos);  // another client is not held up
  // The events limit is its own: savescore from the limited address still goes through.
  EXPECT_EQ(httpPost(h.url(kSave), encode(goodFields())).status, 200);
}

TEST_F(RateLimits, RefillsOverTime) {
  ServiceHarness fast(Storage::Sqlite, "[server]\nrate_device = 2/0.2\n");
  auto post = [&] { return httpPost(fast.url(kSave), encode(goodFields())).status; };
  ASSERT_EQ(post(), 200);
  ASSERT_EQ(post(), 200);
  ASSERT_EQ(post(), 429);
  // The limiter runs on the harness clock: a token comes back every 100 ms.
  fast.clock.advanceSeconds(0.05);
  EXPECT_EQ(post(), 429);
  fast.clock.advanceSeconds(0.06);
  EXPECT_EQ(post(), 200);
  EXPECT_EQ(post(), 429);
}

}  // namespace
}  // namespace taxi::test
