// The house-ad network: fill, no-fill and error shares from the settings,
// the ad answer's lines, the analytics batches and the file they go to.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AdNetwork.h"
#include "Config.h"
#include "EventLog.h"
#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

using server::Form;
using server::Settings;

// Tests the house-ad answers first as plain functions and then through a running service. A
// request form, parsed settings and a request ordinal go in; the ordinal replaces chance, so
// whether a request is filled, unfilled or failed can be foretold exactly. Analytics batches are
// checked in the same way, then written to a log that rotates by size. The last test sends both
// kinds over HTTP and reads the events file to see that the pieces are joined up.
Form formOf(std::vector<std::pair<std::string, std::string>> fields) {
  Form f;
  f.fields = std::move(fields);
  return f;
}

// Parses the text as the service's settings and drops any warnings. Every configured game gets an
// icon entry, so no answer here depends on a game lacking one.
Settings settingsOf(const std::string& text) {
  Settings s;
  s.config = server::parseConfig(text).config;
  for (const auto& g : s.config.games) s.icons[g.id] = "png";
  return s;
}

// Builds a request whose unit is valid, leaving network, kind and app as the parts a test varies.
Form adRequest(const char* network, const char* kind, const char* app = "5022") {
  return formOf({{"network", network}, {"kind", kind}, {"unit", "Rewarded_Android"}, {"app", app}});
}

TEST(AdNetwork, SharesAreSpreadEvenly) {
  for (int percent : {0, 1, 25, 50, 99, 100}) {
    int taken = 0;
    // Ordinals start at 1 and cover three full hundreds, so each percentage must come out as
    // exactly three times itself, with 0 and 100 as the edges.
    for (uint64_t n = 1; n <= 300; ++n) taken += server::takesShare(n, percent) ? 1 : 0;
    EXPECT_EQ(taken, percent * 3) << percent;
  }
  // At 50 percent the second request is the first one taken, not the first; later cases rely on
  // this to get an ad at ordinal 2.
  EXPECT_TRUE(server::takesShare(2, 50));
  EXPECT_FALSE(server::takesShare(1, 50));
}

TEST(AdNetwork, SettingsDecideFillNoFillAndErrorPerNetwork) {
  // The plain section sets the rule for every network and a numbered one overrides single keys.
  // Network 3 keeps fill = 50 but fails each time.
  const Settings s = settingsOf(
      "[adnet]\nfill = 50\nvideo_seconds = 6\n"
      "[adnet 4]\nfill = 0\n"
      "[adnet 3]\nerror = 100\n");
  struct Case {
    const char* network;
    uint64_t ordinal;
    int status;
    const char* first;
  };
  const Settings half = settingsOf("[adnet]\nfill = 50\n");
  // No fill is a normal answer with status 200. Network 3 at ordinal 1 would be unfilled at 50
  // percent, so its 503 shows that the error share wins over the fill share.
  const Case cases[] = {{"4", 1, 200, "nofill"}, {"4", 2, 200, "nofill"}, {"3", 1, 503, "the ad network"}};
  for (const Case& c : cases) {
    const auto a = server::houseAdAnswer(adRequest(c.network, "inter"), s, "http://h", c.ordinal);
    EXPECT_EQ(a.status, c.status);
    EXPECT_TRUE(a.body.starts_with(c.first)) << a.body;
  }
  EXPECT_EQ(server::houseAdAnswer(adRequest("3", "inter"), half, "http://h", 1).body, "nofill");
  const auto filled = server::houseAdAnswer(adRequest("3", "reward"), half, "http://h", 2);
  EXPECT_EQ(filled.body,
            "ad\nid=1015\ntitle=Bus Route 9\npicture=http://h/links/icons/1015.png\n"
            "link=http://h/links/friendlink.aspx?id=1015\nseconds=15\n");
  // Fill is not set here and defaults to 100, so already ordinal 1 gets an ad.
  const auto six =
      server::houseAdAnswer(adRequest("3", "reward"), settingsOf("[adnet]\nvideo_seconds = 6\n"), "http://h", 1);
  EXPECT_NE(six.body.find("seconds=6\n"), std::string::npos);
}

TEST(AdNetwork, BadAdnetSettingsAreSkippedWithAWarning) {
  const auto parsed = server::parseConfig(
      "[adnet]\nfill = 150\nerror = -1\nvideo_seconds = 0\nsize = 3\n"
      "[adnet x]\nfill = 10\n[adnet 4]\nerror = 20\n");
  // Four warnings belong to the lines under [adnet], three values out of range and one unknown
  // key, which leaves two for the [adnet x] section.
  EXPECT_EQ(parsed.warnings.size(), 6u);
  const server::AdNetRule three = parsed.config.adnetFor("3"), four = parsed.config.adnetFor("4");
  EXPECT_EQ(three.fill, 100);
  EXPECT_EQ(three.error, 0);
  EXPECT_EQ(three.videoSeconds, 15);
  EXPECT_EQ(four.error, 20);
  // Network 4 sets only its error share; the fill still comes from the general rule, where the
  // refused 150 left the default of 100.
  EXPECT_EQ(four.fill, 100);
}

TEST(AdNetwork, AdsComeFromTheAppsFeedWithoutTheAskingGame) {
  const Settings s = settingsOf("[feed 1053]\ngames = 1053 1048\n");
  // Several ordinals are tried so that moving through the feed would bring up game 1053 if it were
  // still in the list.
  for (uint64_t n = 1; n <= 3; ++n) {
    const auto a = server::houseAdAnswer(adRequest("4", "banner", "1053"), s, "http://h", n);
    EXPECT_NE(a.body.find("id=1048\n"), std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("seconds="), std::string::npos);  // only videos have a length
  }
  const Settings none = settingsOf("[feed 1053]\ngames = 1053\n");
  // With the asking game taken out the feed is empty, and the answer is no fill, not an ad for the
  // game itself.
  EXPECT_EQ(server::houseAdAnswer(adRequest("4", "banner", "1053"), none, "http://h", 1).body, "nofill");
}

TEST(AdNetwork, RefusesBadAdRequests) {
  const Settings s = settingsOf("");
  // Each form breaks one rule: unknown network, unknown kind, a space in the unit, no unit, and
  // path characters in the app. The missing app in two of them is not the cause, as an ad request
  // without one is accepted.
  const Form bad[] = {
      adRequest("5", "inter"),
      adRequest("3", "popup"),
      formOf({{"network", "3"}, {"kind", "inter"}, {"unit", "a b"}}),
      formOf({{"network", "3"}, {"kind", "inter"}}),
      adRequest("3", "inter", "../x"),
  };
  for (const Form& f : bad) EXPECT_EQ(server::houseAdAnswer(f, s, "http://h", 1).status, 400);
}

TEST(AdNetwork, AnalyticsBatchesAreStoredWholeOrRefusedWhole) {
  struct Case {
    const char* events;
    int status;
    std::size_t stored;
  };
  // Each of the 65 lines is a valid event by itself, so only their number can get the batch
  // refused.
  const std::string many = [] {
    std::string t;
    for (int i = 0; i < 65; ++i) t += "e\n";
    return t;
  }();
  // A line is a name and then key=value pairs, split by tabs, with spaces written as %20 or +.
  // Blank lines are skipped, but a batch with no event is refused, and one bad line also discards
  // the good ones before it.
  const Case cases[] = {
      {"Scene%20Change\tScene+Name=Scene_Game\ttime_elapsed=0.5\ngameStart\n", 200, 2},
      {"gameStart", 200, 1},
      {"\n\ngameStart\n\n", 200, 1},
      {"", 400, 0},
      {"gameStart\nbad line with spaces\n", 400, 0},
      {"name\tnoequals\n", 400, 0},
      {"name\t\tk=v\n", 400, 0},
      {many.c_str(), 400, 0},
  };
  for (const Case& c : cases) {
    // Names the batch in a failure message, since the checks below look the same for each case.
    SCOPED_TRACE(c.events);
    std::vector<server::StoredEvent> out;
    const auto a = server::analyticsAnswer(formOf({{"app", "5022"}, {"id", "abc"}, {"events", c.events}}), 7, out);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(out.size(), c.stored);
  }
  std::vector<server::StoredEvent> out;
  EXPECT_EQ(server::analyticsAnswer(formOf({{"events", "gameStart"}}), 7, out).status, 400);  // no app
}

TEST(AdNetwork, EventsFileRotatesPastItsLimit) {
  TempDir dir;
  const std::string path = (dir.path() / "events.log").string();
  auto log = server::EventLog::open(path, 4096);
  ASSERT_TRUE(log) << log.error();
  // The names alone make 2000 bytes a batch, so three batches cannot fit in 4096 and at least one
  // rotation must happen.
  const std::vector<server::StoredEvent> batch(20, {1, "5022", "", std::string(100, 'x')});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(log.value()->append(batch));
  EXPECT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_LE(std::filesystem::file_size(path), 4096u);
  // A configured path wins. Otherwise the log sits beside the database file, and a database given
  // as a URL, which has no such place, gets a fixed file name.
  EXPECT_EQ(server::EventLog::pathFor("", "/d/scores.db"), "/d/scores.db.events");
  EXPECT_EQ(server::EventLog::pathFor("", "postgresql://h/db"), "taxi-events.log");
  EXPECT_EQ(server::EventLog::pathFor("/x.log", "/d/scores.db"), "/x.log");
}

TEST(AdNetwork, ServesAdsAndStoresEventsOverLoopback) {
  TempDir dir;
  const std::string events = (dir.path() / "events.log").string();
  ServiceHarness h(Storage::Sqlite, "[server]\nevents_file = " + events + "\n[adnet 4]\nfill = 0\n");
  // The post leaves out the app, which is optional for ads but required for events.
  const auto ad = httpPost(h.url("/adnet/ad.aspx"), form({{"network", "3"}, {"kind", "banner"}, {"unit", "B"}}));
  EXPECT_EQ(ad.status, 200);
  EXPECT_TRUE(ad.body.starts_with("ad\nid=")) << ad.body;
  // Picture links must start with the address this service is reached at, so the client can fetch
  // them from the same place.
  EXPECT_NE(ad.body.find("picture=" + h.url("/links/icons/")), std::string::npos);
  EXPECT_EQ(httpPost(h.url("/adnet/ad.aspx"), form({{"network", "4"}, {"kind", "inter"}, {"unit", "Z"}})).body,
            "nofill");
  EXPECT_EQ(httpPost(h.url("/adnet/ad.aspx"), form({{"network", "9"}, {"kind", "inter"}, {"unit", "Z"}})).status, 400);

  const auto stored = httpPost(h.url("/adnet/events.aspx"),
                               form({{"app", "5022"}, {"id", "dev1"}, {"events", "gameStart\nVantic\tk=v\n"}}));
  EXPECT_EQ(stored.status, 200);
  // The service is still running while the file is read, so events must have reached it by the
  // time the 200 is sent.
  std::ifstream in(events);
  std::stringstream text;
  text << in.rdbuf();
  // The search begins at the tab after the first column, whose content is left unchecked.
  EXPECT_NE(text.str().find("\t5022\tdev1\tgameStart\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\t5022\tdev1\tVantic\tk=v\n"), std::string::npos);
}

}  // namespace
}  // namespace taxi::test
