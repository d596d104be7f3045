// The ad configuration and link services over loopback: list answers per
// app id and their reload, the feed with its pictures, friend links, pages.
#include <gtest/gtest.h>

#include <set>

#include "ClientFormat.h"
#include "Config.h"
#include "HttpClient.h"
#include "ServiceHarness.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace taxi::test {
namespace {

// Each test starts a ServiceHarness with its own config text, sends it HTTP requests and checks
// bodies, statuses and headers. adForm fills in the device facts that lists posts to the three ad
// endpoints, so one comparison covers banner, interstitial and reward. The feed tests go further:
// they take the picture and link that clientFeed cuts out of the answer and request them in turn.
// Tests share no service, so an expected value comes from the config text beside it or from the
// built-in defaults.
std::string adForm(const std::string& appId) {
  return form({{"id", "device-1"},
               {"AppId", appId},
               {"appver", "1.0"},
               {"osver", "Android 13"},
               {"model", "Pixel, 7"},
               {"appname", "Taxi"},
               {"language", "English"}});
}

const std::string kFeedForm = "id=1037&imei=2616236463767&aid=61623471627&adid=6723243";

struct Lists {
  std::string banner, inter, reward;
  bool operator==(const Lists&) const = default;
};

// Makes three separate requests. Statuses are not looked at here; an error shows up as a body that
// differs from the expected text.
Lists lists(const ServiceHarness& h, const std::string& appId) {
  return {httpPost(h.url("/sdk/banner.aspx"), adForm(appId)).body,
          httpPost(h.url("/sdk/inter.aspx"), adForm(appId)).body,
          httpPost(h.url("/sdk/reward.aspx"), adForm(appId)).body};
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Lists;
// without it a failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& os, const Lists& l) {
  return os << l.banner << " | " << l.inter << " | " << l.reward;
}

TEST(AdLists, DefaultsAndPerAppSections) {
  // A section for an app id replaces single keys, not the whole set: 5022 has its own banner and
  // interstitial but takes reward 3#4 from the defaults. [ads] sets neither banner nor reward, so
  // 4#3 and 3#4 are built-in values.
  ServiceHarness h(Storage::Sqlite,
                   "[ads 5022]\nbanner = 3#4\ninter = 4~2\n"
                   "[ads 7000]\nreward = 6#4#7#3\n"
                   "[ads]\ninter = 3#4~1\n");
  EXPECT_EQ(lists(h, ""), (Lists{"4#3", "3#4~1", "3#4"}));
  EXPECT_EQ(lists(h, "9999"), (Lists{"4#3", "3#4~1", "3#4"}));
  EXPECT_EQ(lists(h, "5022"), (Lists{"3#4", "4~2", "3#4"}));
  EXPECT_EQ(lists(h, "7000"), (Lists{"4#3", "3#4~1", "6#4#7#3"}));  // the rest from the defaults
  // Empty device facts are accepted.
  EXPECT_EQ(httpPost(h.url("/sdk/banner.aspx"), "id=&AppId=&appver=&osver=&model=&appname=&language=").body, "4#3");
}

TEST(AdLists, TheInterstitialCapGoesBetweenTheIdsAndTheType) {
  // The cap is written as rounds#seconds: 3#4~1 with 2 and 90 becomes 3#4~2#90~1. Zero seconds is
  // a valid value that turns the cap off, as 7001 shows against the default 90, while zero rounds
  // is a bad one, so 7002 falls back to 2.
  ServiceHarness h(Storage::Sqlite,
                   "[ads]\ninter_rounds = 2\ninter_seconds = 90\n"
                   "[ads 5022]\ninter_rounds = 3\ninter = 4#3~1~2\n"
                   "[ads 7000]\ninter = 4\n"
                   "[ads 7001]\ninter_rounds = 1\ninter_seconds = 0\n"
                   "[ads 7002]\ninter_rounds = 0\ninter_seconds = 90000\ninter_gap = 5\n");
  const struct {
    const char* app;
    const char* answer;
  } cases[] = {
      {"", "3#4~2#90~1"},     {"5022", "4#3~3#90~2"},  // its own rounds, the default seconds; the old middle replaced
      {"7000", "4"},                                   // no "~": no room for a cap
      {"7001", "3#4~1"},                               // no cap: the list as it stands
      {"7002", "3#4~2#90~1"},                          // bad values are skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    EXPECT_EQ(httpPost(h.url("/sdk/inter.aspx"), adForm(c.app)).body, c.answer);
  }
  // Over HTTP a skipped value looks just like a default, so the parser is asked directly: the two
  // bad numbers and the inter_gap line give one warning each.
  const server::ParsedConfig parsed =
      server::parseConfig("[ads]\ninter_rounds = 0\ninter_seconds = 90000\ninter_gap = 5\n");
  EXPECT_EQ(parsed.warnings.size(), 3u);
}

TEST(AdLists, RefusesOversizedFacts) {
  ServiceHarness h(Storage::Sqlite, "");
  EXPECT_EQ(httpPost(h.url("/sdk/banner.aspx"), form({{"model", std::string(300, 'm')}})).status, 400);
  EXPECT_EQ(httpPost(h.url("/sdk/inter.aspx"), form({{"AppId", "50x2"}})).status, 400);
  EXPECT_EQ(httpPost(h.url("/sdk/reward.aspx"), form({{"language", "en\x01"}})).status, 400);
}

TEST(AdLists, ReloadsWhenTheFileChanges) {
  ServiceHarness h(Storage::Sqlite, "[server]\nreload_ms = 20\n[ads 5022]\nbanner = 3\n");
  ASSERT_EQ(lists(h, "5022").banner, "3");
  // The text replaces the whole file, so reload_ms is given again. The bogus fifth line does not
  // hold back the banner above it, and 4#x#3 is passed on as written.
  h.writeConfig("[server]\nreload_ms = 20\n[ads 5022]\nbanner = 4#x#3\nbogus line\n");
  std::string banner;
  // The new list shows up some time after the write, so the answer is polled: at most 250 sleeps
  // of 20 ms, about 5 seconds.
  for (int i = 0; i < 250 && banner != "4#x#3"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    banner = lists(h, "5022").banner;
  }
  EXPECT_EQ(banner, "4#x#3");
  const auto lines = h.logLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("config line 5") != std::string::npos; }));
}

TEST(AdLists, ProbeAnswersTheDeveloperPage) {
  ServiceHarness h(Storage::Sqlite, "[server]\ndeveloper_page = https://store.invalid/dev/maker\n");
  EXPECT_EQ(httpGet(h.url("/android/jsads1.aspx")).body, "https://store.invalid/dev/maker");
  ServiceHarness plain(Storage::Sqlite, "");
  EXPECT_EQ(httpGet(plain.url("/android/jsads1.aspx")).body, plain.url("/links/games.aspx"));
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Pixels lie row by row, four bytes each: (40, 84) in a picture 100 wide starts at byte (84 *
  // 100 + 40) * 4 = 33760. The point must lie inside the picture, so the size is asserted before
  // the first call.
  std::array<unsigned char, 4> at(int x, int y) const {
    const auto* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
};

Image decode(const std::string& png) {
  Image img;
  int channels = 0;
  // The final 4 asks for RGBA whatever the PNG holds, which the stride of four in at() relies on.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &img.w, &img.h, &channels, 4);
  if (data) {
    img.rgba.assign(data, data + img.w * img.h * 4);
    stbi_image_free(data);
  }
  return img;
}

TEST(Feed, ListsGamesWithPicturesThatDecode) {
  ServiceHarness h(Storage::Sqlite, "");
  const HttpReply r = httpPost(h.url("/links/iconads.aspx"), kFeedForm);
  ASSERT_EQ(r.status, 200);
  const auto entries = clientFeed(r.body);
  ASSERT_EQ(entries.size(), 4u) << r.body;

  // Holds whole pictures by their pixels: two games with the same picture would leave fewer
  // members than entries.
  std::set<std::vector<unsigned char>> distinct;
  for (const auto& [picture, link] : entries) {
    const HttpReply png = httpGet(picture);
    ASSERT_EQ(png.status, 200) << picture;
    EXPECT_EQ(png.header("content-type"), "image/png");
    const Image img = decode(png.body);
    ASSERT_EQ(img.w, 100) << picture;
    ASSERT_EQ(img.h, 100);
    // Rounded corners are transparent, the tile inside is opaque, the
    // caption puts white pixels near the top and the road is dark.
    EXPECT_EQ(img.at(0, 0)[3], 0);
    EXPECT_EQ(img.at(50, 50)[3], 255);
    int white = 0;
    for (int y = 8; y < 32; ++y) {
      for (int x = 10; x < 90; ++x) {
        const auto p = img.at(x, y);
        white += p[0] > 240 && p[1] > 240 && p[2] > 240;
      }
    }
    EXPECT_GT(white, 40) << "no caption on " << picture;
    const auto road = img.at(40, 84);
    EXPECT_LT(road[0] + road[1] + road[2], 200);
    distinct.insert(img.rgba);

    const HttpReply go = httpGet(link);
    EXPECT_EQ(go.status, 302) << link;
    EXPECT_FALSE(go.header("location").empty());
  }
  EXPECT_EQ(distinct.size(), entries.size());
}

TEST(Feed, FollowsTheSettingsAndLeavesOutTheAskingGame) {
  // These game sections take the place of the four built-in games, so the feed has three less the
  // asking 1037. Cargo comes first, as in the config text, and its store link is reached through
  // the friend link rather than given in the feed.
  ServiceHarness h(Storage::Sqlite,
                   "[game 1053]\ntitle = Cargo\ncaption = CARGO\nstore = https://store.invalid/cargo\n"
                   "[game 1015]\ntitle = Bus\n[game 1037]\ntitle = This game\n"
                   "[feed 2222]\ngames =\n");
  const auto entries = clientFeed(httpPost(h.url("/links/iconads.aspx"), kFeedForm).body);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, h.url("/links/icons/1053.png"));
  EXPECT_EQ(entries[0].second, h.url("/links/friendlink.aspx?id=1053"));
  EXPECT_EQ(httpGet(entries[0].second).header("location"), "https://store.invalid/cargo");
  // Without a store link the friend link leads to the game's own page.
  const HttpReply bus = httpGet(entries[1].second);
  EXPECT_EQ(bus.header("location"), h.url("/links/game.aspx?id=1015"));
  EXPECT_NE(httpGet(bus.header("location")).body.find("<h1>Bus</h1>"), std::string::npos);
  // An app whose feed is empty gets "NA".
  EXPECT_EQ(httpPost(h.url("/links/iconads.aspx"), "id=2222&imei=1&aid=2&adid=3").body, "NA");
}

TEST(Links, FriendLinksOfTheBuiltInButtonsAndUnknownIds) {
  ServiceHarness h(Storage::Sqlite, "");
  for (const char* id : {"1053", "1015", "1048"}) {
    EXPECT_EQ(httpGet(h.url(std::string("/links/friendlink.aspx?id=") + id)).status, 302) << id;
  }
  // An unknown id, a word, a known id followed by an encoded line break and header text, and no
  // id. The location check matters most for the third: a decoded line break copied into that
  // header would start another one.
  for (const char* bad : {"?id=9", "?id=abc", "?id=1053%0d%0aX:y", ""}) {
    const HttpReply r = httpGet(h.url(std::string("/links/friendlink.aspx") + bad));
    EXPECT_EQ(r.status, 404) << bad;
    EXPECT_FALSE(r.headers.contains("location"));
  }
  EXPECT_EQ(httpGet(h.url("/links/icons/9.png")).status, 404);
}

TEST(Links, PrivacyPageAndHealth) {
  ServiceHarness h(Storage::Sqlite, "[server]\ncontact = help@example.org\n");
  const HttpReply p = httpGet(h.url("/links/privacy.aspx"));
  EXPECT_EQ(p.status, 200);
  EXPECT_EQ(p.header("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(p.body.find("<h1>Privacy policy</h1>"), std::string::npos);
  EXPECT_NE(p.body.find("help@example.org"), std::string::npos);
  EXPECT_EQ(httpGet(h.url("/healthz")).body, "ok");
}

}  // namespace
}  // namespace taxi::test
