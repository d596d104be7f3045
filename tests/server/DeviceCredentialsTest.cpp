// Device credentials over loopback: a device registers once and proves every
// later submission with a signature; posts under a registered identifier
// without a valid proof change nothing and use up none of its limits, and
// devices that never registered post as before, unverified. Every case runs
// on SQLite and, when TAXI_TEST_PG is set, on PostgreSQL.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ClientFormat.h"
#include "DeviceKeys.h"
#include "HttpClient.h"
#include "ServiceHarness.h"
#include "common/Digest.h"
#include "common/ScoreProof.h"

namespace taxi::test {
namespace {

// Each case sends real HTTP posts to a fresh service, then checks the status codes, the public
// score list and, in some cases, the stored rows. Form fields stay an ordered list until they are
// sent, so a case can sign them and then alter, add or drop one. The signing helper uses the
// secret that registration returned, so a device must be registered before its signed posts can
// succeed. Stamps come from the harness clock, and a device's accepted stamps must rise, so cases
// add small offsets to keep posts distinct.
constexpr const char* kSave = "/vantic/games/savescore.aspx";
constexpr const char* kGet = "/vantic/games/getscore.aspx";
constexpr const char* kRegister = "/vantic/games/register.aspx";

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string encode(const Fields& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += form({{k, v}});
  }
  return out;
}

Fields submission(const std::string& uid, long score, const std::string& name = "Owner") {
  return {{"gameid", "1093"}, {"name", name}, {"score", std::to_string(score)}, {"iconid", "3"},
          {"star", "4"},      {"uid", uid},   {"date", "5/1/2026 1:45:00 PM"}};
}

// The fields with "ts" and "sig" added as a registered game adds them.
Fields signedBy(const std::string& secretHex, Fields fields, int64_t stampMs) {
  // The stamp goes in before the text is built, so the lookup can find it. The signature is added
  // afterwards and stays the last field, which callers that tamper with it rely on.
  fields.emplace_back("ts", std::to_string(stampMs));
  const std::string text = scoreProofText([&fields](std::string_view name) -> std::optional<std::string_view> {
    for (const auto& [k, v] : fields)
      if (k == name) return v;
    // An absent field is reported as missing, not as an empty value. A submission without "key"
    // takes this path.
    return std::nullopt;
  });
  // The HMAC key is the decoded secret, 32 bytes from 64 hex digits, not the hex text itself.
  fields.emplace_back("sig", toHex(hmacSha256(fromHex(secretHex), text)));
  return fields;
}

class DeviceCredentials : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    // Both exits leave h null. That is harmless because GoogleTest does not run the body of a test
    // whose SetUp failed fatally or skipped.
    if (GetParam() == Storage::Postgres && pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    // The device limit is small enough to exhaust in a few posts, while the address limit is high
    // because all posts come from the same loopback address.
    h = std::make_unique<ServiceHarness>(GetParam(),
                                         "[server]\nworkers = 4\nrate_device = 3/60\nrate_address = 1000/1\n");
  }

  int64_t nowMs() const { return h->clock.nowUs() / 1000; }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so after a
  // failure the caller goes on with whatever body came back.
  std::string registerDevice(const std::string& uid) {
    const HttpReply r = httpPost(h->url(kRegister), form({{"uid", uid}}));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body.size(), 64u) << r.body;
    EXPECT_EQ(r.body.find_first_not_of("0123456789abcdef"), std::string::npos) << r.body;
    return r.body;
  }

  long post(const Fields& fields) { return httpPost(h->url(kSave), encode(fields)).status; }

  // Asks under an id that no case posts with, so the answer is a bystander's view of the list.
  std::string board() { return httpPost(h->url(kGet), form({{"gameid", "1093"}, {"uid", "someone"}})).body; }

  std::unique_ptr<ServiceHarness> h;
};

TEST_P(DeviceCredentials, APostUnderARegisteredIdWithoutItsProofLeavesTheBoardUnchanged) {
  const std::string secret = registerDevice("victim-1");
  ASSERT_EQ(post(signedBy(secret, submission("victim-1", 500), nowMs())), 200);
  h->clock.advanceSeconds(1);  // past the top rows' cache
  const std::string before = board();
  ASSERT_NE(before.find("500##Owner##"), std::string::npos) << before;

  const Fields forged = submission("victim-1", 1'000'000'000, "I cheat");
  // The clock has moved 1 s since the accepted post, so this stamp is 1001 ms later than that one.
  // The signature alone is left as the reason to refuse it.
  Fields badSig = signedBy(secret, forged, nowMs() + 1);
  // Swaps the first digit for a different one that is still valid hex, so the signature keeps its
  // length and format but no longer matches.
  badSig.back().second[0] = badSig.back().second[0] == 'a' ? 'b' : 'a';
  Fields otherKey = signedBy(std::string(64, '7'), forged, nowMs() + 2);
  Fields fieldsChanged = signedBy(secret, submission("victim-1", 600), nowMs() + 3);
  // Index 2 is the score in the order that submission() lists the fields, so reordering them there
  // would alter another field here.
  fieldsChanged[2].second = "1000000000";  // the score, after signing
  Fields stampOnly = forged;
  stampOnly.emplace_back("ts", std::to_string(nowMs() + 4));
  // The last case is correctly signed, so only its stamp, 7,200,000 ms ahead, can get it refused.
  const Fields cases[] = {forged,
                          badSig,
                          otherKey,
                          fieldsChanged,
                          stampOnly,
                          signedBy(secret, forged, nowMs() - 2 * 3600 * 1000),   // too old
                          signedBy(secret, forged, nowMs() + 2 * 3600 * 1000)};  // too far ahead
  for (const Fields& f : cases) EXPECT_EQ(post(f), 403) << encode(f);
  // Without this step the second read could come from cached rows and match even if a forged score
  // had been stored.
  h->clock.advanceSeconds(1);
  EXPECT_EQ(board(), before);
}

TEST_P(DeviceCredentials, AProofIsGoodOnceAndStampsOnlyGoForward) {
  const std::string secret = registerDevice("dev-r");
  const Fields first = signedBy(secret, submission("dev-r", 100), nowMs());
  ASSERT_EQ(post(first), 200);
  // An equal stamp is refused too: the next one must be strictly greater than the last accepted.
  EXPECT_EQ(post(first), 403);                                                    // the same request again
  EXPECT_EQ(post(signedBy(secret, submission("dev-r", 200), nowMs() - 1)), 403);  // an earlier stamp
  EXPECT_EQ(post(signedBy(secret, submission("dev-r", 300), nowMs() + 1)), 200);
  const auto best = h->store().best("1093", "dev-r", 0);
  // Two checks in one: the lookup succeeded, and it found a row.
  ASSERT_TRUE(best && best.value());
  EXPECT_EQ(best.value()->score, 300);
  EXPECT_TRUE(best.value()->verified);
}

TEST_P(DeviceCredentials, TheRequestKeyIsSignedAndARetrySignedAnewStoresNothingMore) {
  const std::string secret = registerDevice("dev-k");
  Fields keyed = submission("dev-k", 700);
  keyed.emplace_back("key", "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(post(signedBy(secret, keyed, nowMs())), 200);
  // The retry after a lost answer: the same fields and key, a later stamp.
  EXPECT_EQ(post(signedBy(secret, keyed, nowMs() + 1)), 200);
  // A key put on a signed post afterwards breaks its signature.
  Fields pinned = signedBy(secret, submission("dev-k", 800), nowMs() + 2);
  pinned.emplace_back("key", "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(post(pinned), 403);
  // One row of 700 shows both that the retry added nothing and that the refused 800 was not
  // stored.
  const auto rows = h->store().top("1093", 0, 10);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows.value().size(), 1u);
  EXPECT_EQ(rows.value()[0].score, 700);
}

TEST_P(DeviceCredentials, PostsWithoutTheProofNeverUseUpTheOwnersLimit) {
  const std::string secret = registerDevice("owner-1");
  // Eight refusals are well over the limit of three, so if they counted, the owner's first signed
  // post below would get 429.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(post(submission("owner-1", 1000 + i, "I cheat")), 403);
  // rate_device = 3/60: the owner still has all three.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post(signedBy(secret, submission("owner-1", 10 + i), nowMs() + i)), 200);
  // The stamp is later than the three before it, so only the spent limit can refuse this post. It
  // also proves that the limiter was active.
  EXPECT_EQ(post(signedBy(secret, submission("owner-1", 20), nowMs() + 10)), 429);
}

TEST_P(DeviceCredentials, ADeviceRegistersOnce) {
  const std::string secret = registerDevice("dev-once");
  const HttpReply again = httpPost(h->url(kRegister), form({{"uid", "dev-once"}}));
  EXPECT_EQ(again.status, 409);
  // The refusal must not reveal the existing secret to whoever asks for a taken id.
  EXPECT_EQ(again.body.find(secret), std::string::npos);
  EXPECT_EQ(httpPost(h->url(kRegister), form({{"uid", "bad#id"}})).status, 400);
  EXPECT_EQ(httpPost(h->url(kRegister), form({{"uid", ""}})).status, 400);
  // The secret still works after the second try, and after a restart.
  h->restart();
  EXPECT_EQ(post(signedBy(secret, submission("dev-once", 5), nowMs())), 200);
}

TEST_P(DeviceCredentials, DevicesThatNeverRegisteredPostAsBeforeUnverified) {
  ASSERT_EQ(post(submission("old-client", 700)), 200);
  // Neither post carries "ts" or "sig", and two stay within the limit of three.
  ASSERT_EQ(post(submission("old-client", 800)), 200);
  const auto best = h->store().best("1093", "old-client", 0);
  ASSERT_TRUE(best && best.value());
  EXPECT_EQ(best.value()->score, 800);
  EXPECT_FALSE(best.value()->verified);
  EXPECT_NE(board().find("800##Owner##"), std::string::npos);
}

TEST_P(DeviceCredentials, TheStoreKeepsOnlyAHashOfTheSecret) {
  const std::string secret = registerDevice("dev-h");
  const auto device = h->store().device("dev-h");
  ASSERT_TRUE(device && device.value());
  EXPECT_NE(device.value()->secretHash, secret);
  // The hash covers the 32 decoded bytes, so hashing the hex text would give a different value.
  EXPECT_EQ(device.value()->secretHash, toHex(sha256(fromHex(secret))));
  EXPECT_EQ(device.value()->salt.find(secret), std::string::npos);
  for (const auto& line : h->logLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Each case runs once per storage, with storageName supplying the suffix that tells the two runs
// apart.
INSTANTIATE_TEST_SUITE_P(Stores, DeviceCredentials, ::testing::Values(Storage::Sqlite, Storage::Postgres), storageName);

}  // namespace
}  // namespace taxi::test
