// Three servers on one PostgreSQL database hold a device and an address to
// the limits one server holds them to, however the posts are spread over
// them, and a server that restarts does not hand out fresh buckets.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

constexpr const char* kSave = "/vantic/games/savescore.aspx";
constexpr const char* kRegister = "/vantic/games/register.aspx";

class FleetLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    schema = std::make_unique<PgSchema>(pgUri());
  }

  void startFleet(const std::string& limits) {
    for (auto& server : fleet) {
      server = std::make_unique<ServiceHarness>(schema->uri(), keys.path() / "device.key",
                                                "[server]\nworkers = 2\nwrite_workers = 2\n" + limits);
    }
  }

  HttpReply save(ServiceHarness& server, const std::string& uid, int score) {
    return httpPost(server.url(kSave), form({{"gameid", "1093"},
                                             {"name", "Ann"},
                                             {"score", std::to_string(score)},
                                             {"iconid", "3"},
                                             {"star", "4"},
                                             {"uid", uid},
                                             {"date", "d"}}));
  }

  std::size_t stored() {
    auto rows = fleet[0]->store().top("1093", 0, 1000);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? rows.value().size() : 0;
  }

  TempDir keys;
  std::unique_ptr<PgSchema> schema;
  std::array<std::unique_ptr<ServiceHarness>, 3> fleet;
};

TEST_F(FleetLimits, OneDevicePostingRoundRobinIsHeldToItsLimit) {
  startFleet("rate_device = 4/60\nrate_address = 1000/1\n");
  int saved = 0, limited = 0;
  for (int i = 0; i < 15; ++i) {
    const HttpReply r = save(*fleet[static_cast<std::size_t>(i) % fleet.size()], "dev-rr", i);
    saved += r.status == 200;
    if (r.status == 429) {
      ++limited;
      EXPECT_FALSE(r.header("retry-after").empty());
    }
  }
  EXPECT_EQ(saved, 4);
  EXPECT_EQ(limited, 11);
  EXPECT_EQ(stored(), 4u);

  // Failover: the instances restart, the bucket stays spent.
  for (auto& server : fleet) server->restart();
  for (auto& server : fleet) EXPECT_EQ(save(*server, "dev-rr", 99).status, 429);
  // It refills at the rule's rate on whichever server's clock: one token in 15 s.
  for (auto& server : fleet) server->clock.advanceSeconds(16);
  EXPECT_EQ(save(*fleet[1], "dev-rr", 100).status, 200);
  EXPECT_EQ(save(*fleet[2], "dev-rr", 101).status, 429);
  EXPECT_EQ(stored(), 5u);

  // An hour on, the bucket has refilled: dropping it changes nothing.
  for (auto& server : fleet) server->clock.advanceSeconds(3600);
  auto dropped = fleet[0]->store().dropFullBuckets(fleet[0]->clock.nowUs());
  ASSERT_TRUE(dropped) << dropped.error();
  EXPECT_EQ(dropped.value(), 2);  // the device's and the address's
  for (int i = 0; i < 4; ++i) EXPECT_EQ(save(*fleet[static_cast<std::size_t>(i) % 3], "dev-rr", 200 + i).status, 200);
  EXPECT_EQ(save(*fleet[0], "dev-rr", 300).status, 429);
}

TEST_F(FleetLimits, OneAddressIsHeldToItsLimitAcrossTheFleetRegistrationsIncluded) {
  startFleet("rate_device = 1000/1\nrate_address = 6/60\n");
  int allowed = 0;
  for (int i = 0; i < 12; ++i) {
    ServiceHarness& server = *fleet[static_cast<std::size_t>(i) % fleet.size()];
    // Every device is new, so only the address limit can refuse.
    const long status = i % 4 == 3 ? httpPost(server.url(kRegister), form({{"uid", "reg-" + std::to_string(i)}})).status
                                   : save(server, "dev-" + std::to_string(i), i).status;
    EXPECT_TRUE(status == 200 || status == 429) << status;
    allowed += status == 200;
  }
  EXPECT_EQ(allowed, 6);
}

}  // namespace
}  // namespace taxi::test
