// Banners: which network shows where, the circular walk on failure, and the
// video network's views before and after its configuration.
#include "AdFixture.h"
#include "round/Controller_Main.h"

namespace taxi::test {
namespace {

// Follows one banner on network 3 through load, show, change of place and hide, reading the fake's
// call log after each step. The first request only loads; the next one for the top shows what has
// been loaded.
TEST_F(AdFixture, VendorBannerLoadsFirstThenShowsAndAlwaysAtTheTopForScreensThatAsk) {
    configure({3}, {}, {});
    auto& vendor = *networks->fakeVendor;
    frames(2);  // initialisation completes
    ASSERT_TRUE(AdUnits::AdsManager::isInitializeAds);
    engine->UnHide_Ads(false);  // a screen's banner goes to the top whatever it says
    frames(2);
    engine->UnHide_Ads(true);
    EXPECT_EQ(vendor.calls.back(), "bannerShow");
    EXPECT_TRUE(vendor.bannerShown);
    engine->UnHide_Ads();  // the bottom: the top banner is destroyed and a new one loads, unshown
    frames(2);
    // Looks at the last two log entries, because the order matters: the old banner has to go
    // before the new one loads.
    EXPECT_EQ(vendor.calls[vendor.calls.size() - 2], "bannerHide destroy");
    EXPECT_EQ(vendor.calls.back(), "bannerLoad bottom");
    EXPECT_FALSE(vendor.bannerShown);
    engine->Hide_Ads();
    EXPECT_FALSE(engine->is_banner);
    // Hiding leaves a plain "bannerHide" without "destroy", unlike the change of place above.
    EXPECT_EQ(vendor.calls.back(), "bannerHide");
}

TEST_F(AdFixture, BannerBeforeInitialisationStartsItAndShowsNothing) {
    // Must be set before configure(), which already starts the initialisation.
    networks->fakeVendor->initSucceeds = false;
    configure({3}, {}, {});
    engine->UnHide_Ads(true);
    frames(2);
    EXPECT_FALSE(AdUnits::AdsManager::isInitializeAds);
    // The whole log is compared, so two attempts to initialise and not a single banner load are
    // proven together.
    EXPECT_EQ(networks->fakeVendor->calls, (std::vector<std::string>{"initialize", "initialize"}));
}

TEST_F(AdFixture, FailedBannersWalkTheListInACircle) {
    configure({3, 4}, {}, {});
    // With both networks refusing, the loads that the walk itself starts cannot put up a banner.
    networks->fakeVendor->bannerLoads = false;
    networks->fakeVideo->viewsLoad = false;
    const int expected[] = {4, 3, 4};
    for (int next : expected) {
        engine->Banner_load_failed();
        EXPECT_EQ(engine->bannerId, next);
    }
    // Three steps from index 0 in a list of two end at index 1.
    EXPECT_EQ(engine->bannerPriorityIndex, 1);
}

TEST_F(AdFixture, VideoBannerWaitsForConfigurationThenShowsAtTheBottom) {
    networks->fakeVideo->zones.clear();  // the first configuration completes with no zones
    configure({4, 3}, {}, {});
    engine->UnHide_Ads(true);
    frames(3);
    EXPECT_FALSE(AdEngine::is_Video_Configured);
    // One configuration and no view: the request made above is held back, not dropped.
    EXPECT_EQ(networks->fakeVideo->calls, (std::vector<std::string>{"configure"}));

    networks->fakeVideo->zones = {"zone-inter", "zone-banner", "zone-reward"};
    engine->ConfigureAds();
    frames(3);
    EXPECT_TRUE(AdEngine::is_Video_Configured);
    // No new request was made after the second configuration, so this view answers the earlier
    // one. It sits at the bottom although the top was asked for.
    EXPECT_EQ(networks->fakeVideo->calls.back(), "view bottom");
    EXPECT_EQ(engine->arrayList.size(), 1u);

    // Each further request adds a view of its own, which makes three with the first; hiding must
    // then destroy all of them.
    engine->UnHide_Ads(true);
    engine->UnHide_Ads(true);
    frames(3);
    EXPECT_EQ(engine->arrayList.size(), 3u);
    engine->Hide_Ads();
    EXPECT_TRUE(engine->arrayList.empty());
    EXPECT_EQ(networks->fakeVideo->destroyed.size(), 3u);
    // The remembered view is destroyed: the bottom banner is a new view.
    engine->UnHide_Ads();
    EXPECT_EQ(networks->fakeVideo->calls.back(), "view bottom");
}

TEST_F(AdFixture, FailedVideoViewMovesTheBannerToTheNextNetwork) {
    configure({4, 3}, {}, {});
    frames(2);
    // Set after the network is configured, so it is the view that fails and not the start-up.
    networks->fakeVideo->viewsLoad = false;
    engine->UnHide_Ads(true);
    frames(3);
    EXPECT_EQ(engine->bannerId, 3);
    EXPECT_EQ(engine->bannerPriorityIndex, 1);
}

TEST_F(AdFixture, EmptyBannerListWantsNothing) {
    configure({}, {}, {});
    engine->UnHide_Ads(true);
    engine->UnHide_Ads();
    EXPECT_FALSE(engine->is_banner);
    // With no list this is just the value the field starts with, not a network that was chosen.
    EXPECT_EQ(engine->bannerId, 3);
    EXPECT_TRUE(networks->fakeVendor->calls.empty());
}

}  // namespace
}  // namespace taxi::test

namespace taxi::test {
namespace {

TEST_F(AdFixture, EnteringTheRoundHidesTheBanner) {
    configure({4}, {}, {});
    engine->UnHide_Ads(true);
    frames(3);
    // Without a banner up at this point, the empty list checked below would prove nothing.
    ASSERT_EQ(engine->arrayList.size(), 1u);
    // No frame runs before the checks, so the banner has to go while the component is being added.
    rt.createObject("Controller_Main").addComponent<Controller_Main>();
    EXPECT_FALSE(engine->is_banner);
    EXPECT_TRUE(engine->arrayList.empty());
    EXPECT_EQ(Controller_StaticValues::currentGameState, Controller_StaticValues::NONE);
}

}  // namespace
}  // namespace taxi::test
