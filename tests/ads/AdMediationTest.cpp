// The mediation flows over scripted networks: which networks are asked, the
// notifications the prompts follow, what is shown and whether a reward is due.
#include "AdFixture.h"

namespace taxi::test {
namespace {

using O = Outcome;

// Picks the log entries that start with the prefix and joins the rest of each with commas: "load
// a", "show b", "load c" with prefix "load " give "a,c". No match gives an empty string, which the
// tests use to prove that nothing was asked or shown.
std::string joined(const std::vector<std::string>& calls, std::string_view prefix) {
    std::string out;
    for (const auto& c : calls)
        if (c.starts_with(prefix)) out += (out.empty() ? "" : ",") + c.substr(prefix.size());
    return out;
}

// One row of the rewarded video table. The vendor and video scripts are the answers networks 3 and
// 4 give in turn, and heard is the exact sequence of notifications expected, so a missing, extra
// or misplaced one fails the row.
struct VideoCase {
    const char* name;
    std::vector<int> list;
    std::vector<O> vendor, video;
    VendorAdsCompletion completion;
    bool online;
    const char* heard;
    bool reward;
};

// All rows run on one fixture, so each pass has to replace whatever the previous one left. A fill
// on any network ends the walk with "loaded"; "sorry" follows when the list runs out, and comes
// alone when the device is offline.
TEST_F(AdFixture, RewardedVideoWalksItsListAndPaysOnlyAWatchedPayingVideo) {
    const auto watched = VendorAdsCompletion::Completed;
    const VideoCase cases[] = {
        {"first network fills", {3, 4}, {O::Fill}, {}, watched, true, "loading,loaded", true},
        {"first fails, second fills", {4, 3}, {O::Fill}, {O::Error}, watched, true, "loading,loaded", true},
        {"no fill then fill", {3, 4}, {O::NoFill}, {O::Fill}, watched, true, "loading,loaded", true},
        {"every network fails", {3, 4}, {O::NoFill}, {O::Error}, watched, true, "loading,loaded,sorry", false},
        {"one network fails", {3}, {O::Error}, {}, watched, true, "loading,loaded,sorry", false},
        {"closed before the end", {3}, {O::Fill}, {}, VendorAdsCompletion::Skipped, true, "loading,loaded", false},
        {"a network that never answers", {3, 4}, {O::Hang}, {}, watched, true, "loading", false},
        {"empty list", {}, {}, {}, watched, true, "", false},
        {"offline", {3, 4}, {}, {}, watched, false, "sorry", false},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        configure({}, {}, c.list);
        // Assigned after configure(), so its frames cannot use up the answers, and replaced as a
        // whole, so unused answers of the last row do not carry over.
        networks->fakeVendor->script.assign(c.vendor.begin(), c.vendor.end());
        networks->fakeVideo->script.assign(c.video.begin(), c.video.end());
        networks->fakeVendor->completion = c.completion;
        reach = c.online ? InternetReachability::ViaLocalAreaNetwork : InternetReachability::NotReachable;
        heard.clear();
        // The flag is static and stays set after a paying row; left alone, it would make a later
        // row without reward fail.
        AdEngine::videoReward = false;
        engine->videoAd();
        frames(6);
        EXPECT_EQ(heardText(), c.heard);
        EXPECT_EQ(AdEngine::videoReward, c.reward);
        // Every case starts from a fresh list of the service.
        engine->videoadPriority.clear();
    }
}

// Network 4 is left hanging so that the test can raise its failure by hand, twice, while the
// request is open. The first moves the walk to network 3, whose empty answer ends it.
TEST_F(AdFixture, VideoNetworkActsOnTheFirstFailureOfARequestOnly) {
    configure({}, {}, {4, 3});
    networks->fakeVendor->script = {O::NoFill};
    networks->fakeVideo->script = {O::Hang};
    engine->videoAd();
    // A second failure event for the same request must not skip network 3's answer.
    networks->fakeVideo->OnRequestInterstitialFailedWithZone.raise("zone-reward");
    networks->fakeVideo->OnRequestInterstitialFailedWithZone.raise("zone-reward");
    frames(6);
    // Exactly one load on network 3 and a single "sorry" show that the second event changed
    // nothing.
    EXPECT_EQ(joined(networks->fakeVendor->calls, "load "), "Rewarded_Android");
    EXPECT_EQ(heardText(), "loading,loaded,sorry");
}

// The first report uses up rewardedAd, so the second finds no reward due. The video is shown once
// all the same.
TEST_F(AdFixture, RewardReportedTwiceRaisesTheFlagOnce) {
    configure({}, {}, {4});
    networks->fakeVideo->rewardReports = 2;
    engine->videoAd();
    frames(4);
    EXPECT_TRUE(AdEngine::videoReward);
    EXPECT_FALSE(engine->rewardedAd);
    EXPECT_EQ(joined(networks->fakeVideo->calls, "show "), "zone-reward");
}

// One row of the interstitial table. The type selects the flow: 1 asks for an interstitial, 2
// plays a rewarded unit from the video list without paying, and with 7 nothing is asked.
struct InterCase {
    const char* name;
    std::vector<int> inter, video;
    int type;
    std::vector<O> vendor, videoNet;
    const char* heard;
    const char* vendorShows;
    const char* videoShows;
};

TEST_F(AdFixture, InterstitialFlows) {
    const InterCase cases[] = {
        {"network 4 fails, 3 shows",
         {4, 3},
         {},
         1,
         {O::Fill},
         {O::Error},
         "interLoading,interLoaded",
         "Interstitial_Android",
         ""},
        {"network 4 shows", {4, 3}, {}, 1, {}, {O::Fill}, "interLoading,interLoaded", "", "zone-inter"},
        {"every network fails", {3, 4}, {}, 1, {O::NoFill}, {O::NoFill}, "interLoading,interLoaded", "", ""},
        // Nothing is asked in these: no prompt opens to wait for an answer that never comes.
        {"a video list of one is not enough", {3}, {3}, 2, {}, {}, "", "", ""},
        {"a video without reward", {3}, {3, 4}, 2, {O::Fill}, {}, "loading,loaded", "Rewarded_Android", ""},
        {"empty list", {}, {3, 4}, 1, {}, {}, "", "", ""},
        {"no interstitials", {3}, {3, 4}, 7, {}, {}, "", "", ""},
    };
    for (const InterCase& c : cases) {
        SCOPED_TRACE(c.name);
        configure({}, c.inter, c.video, c.type);
        networks->fakeVendor->script.assign(c.vendor.begin(), c.vendor.end());
        networks->fakeVideo->script.assign(c.videoNet.begin(), c.videoNet.end());
        // Cleared after configure(), so the shows compared below belong to this row alone.
        networks->fakeVendor->calls.clear();
        networks->fakeVideo->calls.clear();
        heard.clear();
        AdEngine::videoReward = false;
        engine->fullAd();
        frames(6);
        EXPECT_EQ(heardText(), c.heard);
        // Both logs are checked in every row, so a second network showing an ad as well would be
        // noticed.
        EXPECT_EQ(joined(networks->fakeVendor->calls, "show "), c.vendorShows);
        EXPECT_EQ(joined(networks->fakeVideo->calls, "show "), c.videoShows);
        EXPECT_FALSE(AdEngine::videoReward);  // an interstitial never pays
        engine->fulladPriority.clear();
        engine->videoadPriority.clear();
    }
}

// Each pass of the loop is one round with one request. A cap of 2 lets every second round through,
// beginning with the first: 1, 3 and 5 show, 2 and 4 are held back.
TEST_F(AdFixture, TheCapOfTheInterstitialAnswerHoldsRoundsBack) {
    configure({}, {3}, {});
    engine->fulladCap = {2, 0};
    std::string shown;
    for (int round = 1; round <= 5; ++round) {
        // Cleared each round, so an ad shown earlier is not counted again.
        networks->fakeVendor->calls.clear();
        engine->fullAd();
        frames(4);
        if (joined(networks->fakeVendor->calls, "show ") == "Interstitial_Android") shown += std::to_string(round);
        if (round == 2) {
            // The notifications are not cleared between rounds, so this single pair comes from
            // round 1.
            EXPECT_EQ(heardText(), "interLoading,interLoaded");  // the held-back round opens no prompt
        }
    }
    EXPECT_EQ(shown, "135");
}

// Unlike the rewarded video, which reports "sorry" when offline, an interstitial stays silent, and
// no network is asked.
TEST_F(AdFixture, InterstitialOfflineDoesNothing) {
    configure({}, {3, 4}, {});
    reach = InternetReachability::NotReachable;
    engine->fullAd();
    frames(4);
    EXPECT_EQ(heardText(), "");
    EXPECT_EQ(joined(networks->fakeVendor->calls, "load "), "");
}

TEST_F(AdFixture, PayingVideoStartedBeforeAnInterstitialPaysNothing) {
    configure({}, {4}, {4});
    engine->videoAd();
    engine->fullAd();  // the two flows share rewardedAd
    // No frame runs between the two calls, so the interstitial has already changed the shared flag
    // when the video plays. Both ads are shown in order, but the reward is gone.
    frames(6);
    EXPECT_EQ(joined(networks->fakeVideo->calls, "show "), "zone-reward,zone-inter");
    EXPECT_FALSE(AdEngine::videoReward);
}

}  // namespace
}  // namespace taxi::test

namespace taxi::test {
namespace {

TEST_F(AdFixture, VendorUnitEventsGoToAnalytics) {
    auto& events = networks->fakeAnalytics->events;
    EXPECT_EQ(events.front(), "gameStart");
    EXPECT_TRUE(networks->fakeAnalytics->performance);
    ASSERT_EQ(networks->fakeAnalytics->sceneHandlers.size(), 1u);
    // Calls the registered handler directly, so the report is checked without loading a scene.
    networks->fakeAnalytics->sceneHandlers[0]("Scene_MainMenu");
    EXPECT_EQ(events.back(), "Scene Change|Scene Name=Scene_MainMenu|time_elapsed=0.000000");

    struct Case {
        VendorAdsCompletion end;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {VendorAdsCompletion::Completed, {":Load ", ":Show ", ":OnVanticAdsShowStart ", ":OnVanticAdsShowComplete "}},
        {VendorAdsCompletion::Skipped, {":Load ", ":Show ", ":OnVanticAdsShowStart "}},
    };
    // A completed video produces four reports; a skipped one lacks the last, the completion.
    for (const Case& c : cases) {
        configure({}, {}, {3});
        networks->fakeVendor->completion = c.end;
        // Drops the start-up events and those of the previous case, because the whole list is
        // compared.
        events.clear();
        engine->videoAd();
        frames(4);
        std::vector<std::string> expected;
        for (const auto& r : c.reports)
            expected.push_back("Vantic Ads Callback|AdUnitID_ANDROID=Rewarded_Android " + r);
        EXPECT_EQ(events, expected);
        engine->videoadPriority.clear();
    }
}

}  // namespace
}  // namespace taxi::test
