// The prompts follow the notifications; the countdown closes a prompt that
// waits too long; a video watched to the end pays 350 once.
#include "AdFixture.h"

#include "ads/LoadingAd.h"
#include "platform/core/GameObject.h"

namespace taxi::test {
namespace {

// Checks the chain from an ad notification to what the player sees and is paid. AdLoading opens
// and closes prompts when AdEngine's events are raised, LoadingAd counts inside an open prompt,
// and AdCoVideoAdCalling turns a raised startappReward into a claim prompt and the claim into
// stored money. Prompts react inside the raise and can be checked at once, while the countdown and
// the claim prompt move only when frames run.
TEST_F(AdFixture, PromptsOpenAndCloseOnTheNotifications) {
    struct Step {
        AdEvent<>* raise;
        InternetReachability reach;
        // The state of all three prompts after the step. Steps build on each other: the sorry
        // prompt opened by the third stays open until SorryOk.
        bool loading, inter, sorry;
    };
    const auto lan = InternetReachability::ViaLocalAreaNetwork, none = InternetReachability::NotReachable;
    const Step steps[] = {
        {&AdEngine::OnLoadingAd, lan, true, false, false},
        {&AdEngine::OnAdLoaded, lan, false, false, false},
        {&AdEngine::OnSorryPrompt, lan, false, false, true},
        {&AdEngine::OnInterLoadingAd, none, false, false, true},  // offline: no interstitial prompt
        {&AdEngine::OnInterLoadingAd, lan, false, true, true},
        {&AdEngine::OnInterAdLoaded, lan, false, false, true},
    };
    for (const Step& s : steps) {
        reach = s.reach;
        s.raise->raise();
        EXPECT_EQ(active("AdLoading/LoadingPrompt"), s.loading);
        EXPECT_EQ(active("AdLoading/InterLoadingPrompt"), s.inter);
        EXPECT_EQ(active("AdLoading/SorryPrompt"), s.sorry);
    }
    EXPECT_FALSE(AdLoading::instance->loadingpromtenable);
    AdLoading::instance->SorryOk();
    EXPECT_FALSE(active("AdLoading/SorryPrompt"));

    // A disabled AdLoading hears nothing.
    AdLoading::instance->setEnabled(false);
    AdEngine::OnLoadingAd.raise();
    EXPECT_FALSE(active("AdLoading/LoadingPrompt"));
}

TEST_F(AdFixture, CountdownCountsTruncatedPercentsAndClosesItsPromptAfterFifteenSeconds) {
    GameObject* prompt = rt.findIncludingInactive("AdLoading/LoadingPrompt");
    auto* countdown = prompt->getComponent<LoadingAd>();
    // Allows a frame of 0.5 s to count in full, since the percentages below depend on it.
    rt.time().setMaximumDeltaTime(1);
    frames(1, 0.5f);  // the countdown's first step, when enabled, takes the frame it is enabled in
    for (int round = 0; round < 2; ++round) {  // enabled again, it starts from 0 % again
        prompt->setActive(true);
        std::vector<std::string> shown{countdown->PERCENTAGE.text};
        for (int i = 0; i < 3; ++i) {
            frames(1, 0.5f);
            shown.push_back(countdown->PERCENTAGE.text);
        }
        // Each step adds 0.5 s of 15 s: 3.33, 6.67, 10 and 13.33 percent. Cutting off the fraction
        // gives 6 where rounding would give 7.
        EXPECT_EQ(shown, (std::vector<std::string>{"3%", "6%", "10%", "13%"}));
        // Four steps have counted 2 s, and 26 more of 0.5 s add 13 s. The prompt is still open at
        // the full 15 s and closes on the frame after.
        frames(26, 0.5f);  // elapsed reaches 15 s on this frame
        EXPECT_TRUE(prompt->activeSelf());
        EXPECT_FLOAT_EQ(countdown->loading.fillAmount, 1.0f);
        frames(1, 0.5f);
        EXPECT_FALSE(prompt->activeSelf());
    }
}

// The base constructor has finished before these members are initialised, so the ad objects
// already exist. root has to stay declared before offer, which is built from it; the one frame
// lets the offer start.
struct RewardFixture : AdFixture {
    GameObject& root = rt.createObject("UI Root");
    AdCoVideoAdCalling& offer = addRewardedVideoOffer(rt, root);
    RewardFixture() { frames(1); }
};

TEST_F(RewardFixture, WatchedVideoPays350OnceIntoTheStoredMoney) {
    struct Case {
        const char* name;
        bool storedBefore;
        int completions;
        VendorAdsCompletion end;
        int claims;
        // Expected stored money: 1000 + 350 = 1350. Two videos before one claim still pay 350,
        // because the raised flag does not count videos.
        int money;
    };
    const Case cases[] = {
        {"one video, one claim", true, 1, VendorAdsCompletion::Completed, 1, 1350},
        {"no stored money yet", false, 1, VendorAdsCompletion::Completed, 1, 350},
        {"two videos before the claim", true, 2, VendorAdsCompletion::Completed, 1, 1350},
        {"a claim clicked twice", true, 1, VendorAdsCompletion::Completed, 2, 1350},
        {"closed early", true, 1, VendorAdsCompletion::Skipped, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->deleteAll();
        if (c.storedBefore) prefs->setInt("currentMoney", 1000);
        configure({}, {}, {3});
        networks->fakeVendor->completion = c.end;
        for (int i = 0; i < c.completions; ++i) {
            offer.onVideoAddCalling();
            // The load answer and the end of the show each need a frame, and the offer then needs
            // one to notice the flag.
            frames(4);
        }
        EXPECT_EQ(active("UI Root/VideoAddCongoPrompt"), c.end == VendorAdsCompletion::Completed);
        for (int i = 0; i < c.claims; ++i) offer.claimClick();
        frames(2);
        EXPECT_FALSE(active("UI Root/VideoAddCongoPrompt"));
        EXPECT_EQ(prefs->getInt("currentMoney"), c.money);
        // A claim also copies the new balance into this static. The case that ends at 1000 claimed
        // nothing, so there it keeps the 0 it started from.
        EXPECT_EQ(Controller_StaticValues::currentMoney, c.money == 1000 ? 0 : c.money);
        Controller_StaticValues::currentMoney = 0;
        engine->videoadPriority.clear();
    }
}

TEST_F(RewardFixture, ButtonIsOfferedEveryFrameAndTheAlternativeClosesPayNothing) {
    EXPECT_TRUE(AdCoVideoAdCalling::is_reward_btn);
    EXPECT_TRUE(active("UI Root/AdCoButton"));
    AdEngine::videoReward = true;
    frames(1);
    EXPECT_TRUE(active("UI Root/VideoAddCongoPrompt"));
    EXPECT_FALSE(AdEngine::videoReward);
    offer.videoOkyBtn();
    EXPECT_FALSE(active("UI Root/VideoAddCongoPrompt"));
    EXPECT_EQ(prefs->getInt("Total_money"), 0);
    EXPECT_TRUE(prefs->hasKey("Total_money"));
    offer.videoOkyBtn1();
    EXPECT_TRUE(prefs->hasKey("Total_gem"));
    EXPECT_FALSE(prefs->hasKey("currentMoney"));
}

}  // namespace
}  // namespace taxi::test
