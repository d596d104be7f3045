// Request keys on savescore: a retry of a submission whose answer was lost
// stores nothing more and is answered as the first try was; posts without
// a key are stored each time, as before. On SQLite and, with TAXI_TEST_PG,
// on PostgreSQL.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

constexpr const char* kSave = "/vantic/games/savescore.aspx";
constexpr const char* kKey = "9f86d081884c7d659a2feaa0c55ad015";

class RequestKeys : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    if (GetParam() == Storage::Postgres && pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    h = std::make_unique<ServiceHarness>(GetParam(),
                                         "[server]\nworkers = 4\nwrite_workers = 4\nrate_device = 2/60\n"
                                         "rate_address = 1000/1\n");
  }

  HttpReply save(const std::string& uid, long score, const std::string& key) {
    std::string body = form({{"gameid", "1093"},
                             {"name", "Ann"},
                             {"score", std::to_string(score)},
                             {"iconid", "3"},
                             {"star", "4"},
                             {"uid", uid},
                             {"date", "d"}});
    if (!key.empty()) body += "&key=" + key;
    return httpPost(h->url(kSave), body);
  }

  std::size_t stored(const std::string& uid) {
    auto rows = h->store().top("1093", 0, 1000);
    EXPECT_TRUE(rows) << rows.error();
    std::size_t n = 0;
    for (const auto& r : rows.value()) n += r.deviceId == uid;
    return n;
  }

  std::unique_ptr<ServiceHarness> h;
};

TEST_P(RequestKeys, ARetryWithTheSameKeyIsAnsweredAsTheFirstAndStoresNothing) {
  for (int i = 0; i < 3; ++i) {
    const HttpReply r = save("dev-a", 500, kKey);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "Score saved");
  }
  EXPECT_EQ(stored("dev-a"), 1u);
}

TEST_P(RequestKeys, RetriesTakeNoTokenOfTheDevicesLimit) {
  // rate_device = 2/60: the first key and one more fit, whatever the retries.
  ASSERT_EQ(save("dev-b", 1, kKey).status, 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(save("dev-b", 1, kKey).status, 200);
  EXPECT_EQ(save("dev-b", 2, "another-key-0123456789").status, 200);
  const HttpReply over = save("dev-b", 3, "a-third-key-0123456789");
  EXPECT_EQ(over.status, 429);
  EXPECT_FALSE(over.header("retry-after").empty());
  EXPECT_EQ(stored("dev-b"), 2u);
}

TEST_P(RequestKeys, KeysBelongToTheirDeviceAndPostsWithoutAKeyAreEachStored) {
  ASSERT_EQ(save("dev-c", 7, kKey).status, 200);
  ASSERT_EQ(save("dev-d", 7, kKey).status, 200);  // another device's key space
  ASSERT_EQ(save("dev-e", 7, "").status, 200);
  ASSERT_EQ(save("dev-e", 7, "").status, 200);
  EXPECT_EQ(stored("dev-c"), 1u);
  EXPECT_EQ(stored("dev-d"), 1u);
  EXPECT_EQ(stored("dev-e"), 2u);
}

TEST_P(RequestKeys, AKeyReusedForAnotherScoreIsRefused) {
  ASSERT_EQ(save("dev-f", 100, kKey).status, 200);
  EXPECT_EQ(save("dev-f", 999, kKey).status, 409);
  auto rows = h->store().top("1093", 0, 10);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows.value().size(), 1u);
  EXPECT_EQ(rows.value()[0].score, 100);
}

TEST_P(RequestKeys, BadKeysAreRefused) {
  for (const std::string& key : {std::string("short"), std::string(65, 'a'), std::string("has+space-0123456789"),
                                 std::string("semi;colon-0123456789")}) {
    EXPECT_EQ(save("dev-g", 1, key).status, 400) << key;
  }
  EXPECT_EQ(stored("dev-g"), 0u);
}

TEST_P(RequestKeys, TriesSentAtOnceStoreOneRow) {
  std::vector<std::thread> tries;
  std::vector<long> statuses(8);
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    tries.emplace_back([&, i] { statuses[i] = save("dev-h", 42, kKey).status; });
  }
  for (auto& t : tries) t.join();
  // Tries that race the first one's commit may find the device's two tokens
  // gone; none stores a second row.
  int saved = 0;
  for (long s : statuses) {
    EXPECT_TRUE(s == 200 || s == 429) << s;
    saved += s == 200;
  }
  EXPECT_GE(saved, 1);
  EXPECT_EQ(stored("dev-h"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stores, RequestKeys, ::testing::Values(Storage::Sqlite, Storage::Postgres), storageName);

}  // namespace
}  // namespace taxi::test
