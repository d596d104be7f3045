// An ad's picture is decoded as what it is for: banners and interstitials up
// to 2048 a side, and every picture kept counts in the web layer's budget.
#include <gtest/gtest.h>

#include <mutex>
#include <regex>

#include "../web/LoopbackServer.h"
#include "common/Log.h"
#include "platform/ads_sdk/HouseAdClient.h"
#include "platform/render/Texture.h"
#include "platform/web/WebService.h"
#include "support/PngBytes.h"

namespace taxi::test {
namespace {

// The fixture plays both the ad network and the picture host on a loopback server, so a test
// chooses a picture's size simply by naming it. fetch() stores that size, the ad answer puts it
// into the picture's address, and the picture route draws a PNG of those dimensions. The client's
// answer is then pumped out of the web service on the test's own thread. The tests look at the
// outcome and at the web service's picture budget, which lasts for the whole test while single ads
// come and go.
class HouseAdPictureTest : public ::testing::Test {
protected:
    HouseAdPictureTest() {
        auto& r = server.routes();
        r.Post("/adnet/ad.aspx", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content("ad\nid=1053\ntitle=Cargo Drift\npicture=" + server.url("/pic/" + picture + ".png") +
                                "\nlink=" + server.url("/store") + "\nseconds=4\n",
                            "text/plain");
        });
        // The size is read back from the path: /pic/2049x64.png gives a picture 2049 wide and 64
        // high.
        r.Get(R"(/pic/(\d+)x(\d+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
            const auto png = blackPng(static_cast<std::uint32_t>(std::stoul(req.matches[1])),
                                      static_cast<std::uint32_t>(std::stoul(req.matches[2])));
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.start();
    }

    /// Fetches one ad of `kind` whose picture is `size` ("WxH").
    AdFetch fetch(AdKind kind, const std::string& size) {
        {
            // Held only for the assignment: the ad route takes the same mutex, so keeping it
            // through the pumping below would block the answer being waited for.
            std::lock_guard lock(mutex);
            picture = size;
        }
        HouseAdClient client(server.url(), 20);
        std::optional<AdFetch> got;
        client.fetch(&web, 1, kind, "unit", "app", 0, [&](AdFetch f) { got = std::move(f); });
        // Bounded, so an answer that never comes fails the test instead of hanging it.
        for (int i = 0; i < 1000 && !got; ++i) {
            web.pump(std::chrono::milliseconds(10));
            client.pump(&web, log, 0);
        }
        EXPECT_TRUE(got) << size;
        return got ? std::move(*got) : AdFetch{};
    }

    // The route handlers use the mutex and the picture through this, so both are declared before
    // the server and outlive it. Likewise log comes before web, which is built on it.
    std::mutex mutex;
    std::string picture;
    LoopbackServer server;
    Log log;
    WebService web{log};
};

TEST_F(HouseAdPictureTest, PicturesAreHeldToTheLimitsOfTheirKind) {
    struct Case {
        AdKind kind;
        const char* size;
        bool filled;
    };
    const Case cases[] = {
        {AdKind::Banner, "2048x64", true},         {AdKind::Banner, "2049x64", false},
        {AdKind::Interstitial, "1280x2048", true}, {AdKind::Interstitial, "4096x4096", false},
        {AdKind::Rewarded, "64x2049", false},
    };
    for (const Case& c : cases) {
        // The ad lives for one pass only, so its picture is gone before the next fetch and before
        // the budget is checked after the loop.
        const AdFetch f = fetch(c.kind, c.size);
        EXPECT_EQ(f.outcome == AdFetch::Outcome::Filled, c.filled) << c.size << ": " << f.message;
        if (c.filled) {
            ASSERT_TRUE(f.ad.picture) << c.size;
            EXPECT_EQ(f.ad.picture->lease().bytes(),
                      PictureBudget::costOf(f.ad.picture->width(), f.ad.picture->height()));
        }
    }
    EXPECT_EQ(web.pictureBudget().used(), 0u) << "pictures dropped give their share back";
}

// Two 2048 x 2048 interstitials fill the 64 MB budget (each holds its pixels
// and the renderer's copy); a third is refused until one of them goes.
TEST_F(HouseAdPictureTest, KeptPicturesShareOneBudget) {
    // One such picture is 2048 x 2048 x 4 bytes = 16 MB, doubled by the renderer's copy to 32 MB.
    AdFetch first = fetch(AdKind::Interstitial, "2048x2048");
    AdFetch second = fetch(AdKind::Interstitial, "2048x2048");
    ASSERT_EQ(first.outcome, AdFetch::Outcome::Filled) << first.message;
    ASSERT_EQ(second.outcome, AdFetch::Outcome::Filled) << second.message;
    EXPECT_EQ(web.pictureBudget().used(), web.pictureBudget().capacity());
    // With used equal to capacity even a 64 x 64 banner finds no room, though its sides are well
    // within the limit.
    EXPECT_EQ(fetch(AdKind::Banner, "64x64").outcome, AdFetch::Outcome::Error);
    // Overwriting the first ad drops its picture; the second still holds its half, so exactly one
    // more of this size fits.
    first = AdFetch{};
    const AdFetch third = fetch(AdKind::Interstitial, "2048x2048");
    EXPECT_EQ(third.outcome, AdFetch::Outcome::Filled) << third.message;
    EXPECT_LE(web.pictureBudget().used(), web.pictureBudget().capacity());
}

}  // namespace
}  // namespace taxi::test
