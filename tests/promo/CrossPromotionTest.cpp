// The cross-promotion feed: its answers, the picture chain, once per run,
// against a loopback link service and against the real taxi-services.
#include <gtest/gtest.h>

#include <mutex>

#include "../web/FrameDriver.h"
#include "../web/LoopbackServer.h"
#include "../web/ServicesProcess.h"
#include "platform/core/GameObject.h"
#include "platform/core/LaunchOptions.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/web/AnswerText.h"
#include "promo/CrossPromotion.h"
#include "support/PngBytes.h"

namespace taxi::test {
namespace {

// A runtime with the feed component on its scene object, pointed at `services`.
struct FeedScene {
    FrameDriver driver;
    CrossPromotion* feed = nullptr;

    explicit FeedScene(const std::string& services, WebLimits limits = {}) : driver(limits) {
        CrossPromotion::ResetStatics();
        auto launch = std::make_unique<LaunchOptions>();
        launch->servicesUrl = services;
        driver.runtime.addService(std::move(launch));
        feed = &driver.runtime.createObject("CrossProm_Object_InEngine").addComponent<CrossPromotion>();
    }
    /// Steps until no routine of the feed is left.
    bool settle() {
        return driver.stepUntil([&] { return driver.runtime.scheduler().runningCount() == 0; });
    }
};

class CrossPromotionTest : public ::testing::Test {
protected:
    CrossPromotionTest() {
        auto& r = server.routes();
        r.Post("/links/iconads.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            posts.push_back(req.body);
            res.status = status;
            res.set_content(replaceAll(answer, "{b}", server.url()), "text/plain");
        });
        r.Get(R"(/pics/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const std::string name = req.matches[1];
            pictures.push_back(name);
            if (name == "bad")
                res.status = 404;
            else if (name == "junk")
                res.set_content("not a picture", "image/png");
            else if (name.starts_with("huge"))
                res.set_content(huge, "image/png");
            else if (name.starts_with("icon"))
                res.set_content(icon, "image/png");
            else {
                const auto png = Image(20, 10, Rgba8{200, 0, 0, 255}).encodePng();
                res.set_content(std::string(png.begin(), png.end()), "image/png");
            }
        });
        server.start();
    }
    void answerWith(int s, std::string text) {
        std::lock_guard lock(mutex);
        status = s;
        answer = std::move(text);
        posts.clear();
        pictures.clear();
    }

    // A feed of `count` entries, each its own picture `stem`<n>.
    static std::string feedOf(int count, const std::string& stem) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i) text += "##";
            text += "{b}/pics/" + stem + std::to_string(i) + ".png#store" + std::to_string(i);
        }
        return text;
    }

    // Black, one bit a pixel: 4096 x 4096 (64 MB decoded) in about 8 KB, and a 512 x 512 icon.
    const std::string huge = [] {
        const auto b = blackPng(4096, 4096);
        return std::string(b.begin(), b.end());
    }();
    const std::string icon = [] {
        const auto b = blackPng(512, 512);
        return std::string(b.begin(), b.end());
    }();
    LoopbackServer server;
    std::mutex mutex;
    int status = 200;
    std::string answer;
    std::vector<std::string> posts, pictures;
};

TEST_F(CrossPromotionTest, AnswersAndThePictureChain) {
    struct Case {
        int status;
        std::string answer;
        bool fail, complete;
        std::vector<std::string> links, downloads;
    };
    const Case cases[] = {
        {200, "{b}/pics/a.png#s1##{b}/pics/b.png#s2", false, true, {"s1", "s2"}, {"a", "b"}},
        {200, "{b}/pics/a.png#s1#extra", false, true, {"s1"}, {"a"}},
        {200, "{b}/pics/a.png", true, false, {}, {}},
        {200, "{b}/pics/a.png#s1##{b}/pics/b.png", true, false, {"s1"}, {}},
        {200,
         "{b}/pics/a.png#s1##{b}/pics/bad.png#s2##{b}/pics/c.png#s3",
         false,
         false,
         {"s1", "s2", "s3"},
         {"a", "bad"}},
        {200, "{b}/pics/junk.png#s1##{b}/pics/a.png#s2", false, false, {"s1", "s2"}, {"junk"}},
        {200, "file:///etc/passwd#s1", false, false, {"s1"}, {}},
        {200, "NA", true, false, {}, {}},
        {200, "", true, false, {}, {}},
        {500, "{b}/pics/a.png#s1", true, false, {}, {}},
    };
    for (const auto& c : cases) {
        answerWith(c.status, c.answer);
        FeedScene scene(server.url());
        CrossPromotion& feed = *scene.feed;
        feed.StartLoading();
        ASSERT_TRUE(scene.settle()) << c.answer;
        EXPECT_EQ(feed.ResponseFail, c.fail) << c.answer;
        EXPECT_EQ(feed.isAllImagesDownloaded, c.complete) << c.answer;
        EXPECT_EQ(feed.AppLink, c.links) << c.answer;
        EXPECT_EQ(feed.AppImage.size(), feed.AppLink.size()) << c.answer;
        std::lock_guard lock(mutex);
        EXPECT_EQ(pictures, c.downloads) << c.answer;
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0], "id=1037&imei=2616236463767&aid=61623471627&adid=6723243");
        if (c.fail) continue;
        ASSERT_EQ(feed.image.size(), feed.AppImage.size());
        // Arrived pictures have their own size; the rest stay empty.
        for (std::size_t i = 0; i < feed.image.size(); ++i) {
            const bool arrived = i < c.downloads.size() && c.downloads[i] != "bad" && c.downloads[i] != "junk";
            ASSERT_EQ(feed.image[i] != nullptr, arrived) << c.answer << " #" << i;
            if (arrived) {
                EXPECT_EQ(feed.image[i]->width(), 20);
            }
        }
    }
}

// Icons are drawn at about a hundred pixels: a hostile feed of 2,000
// entries of 4096 x 4096 keeps none of them in memory.
TEST_F(CrossPromotionTest, AFeedOfHugeIconsKeepsNoneOfThem) {
    answerWith(200, feedOf(2000, "huge"));
    FeedScene scene(server.url());
    CrossPromotion& feed = *scene.feed;
    feed.StartLoading();
    ASSERT_TRUE(scene.settle());
    EXPECT_FALSE(feed.ResponseFail);
    EXPECT_FALSE(feed.isAllImagesDownloaded);
    for (std::size_t i = 0; i < feed.image.size(); ++i) {
        if (!feed.image[i]) continue;
        EXPECT_LE(feed.image[i]->width(), 512) << "#" << i;
        EXPECT_LE(feed.image[i]->height(), 512) << "#" << i;
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(pictures, std::vector<std::string>{"huge0"}) << "a refused picture ends the chain";
}

// However many icons a feed sends, the pictures kept fit in the budget of
// downloaded pictures; what they held comes back when they are dropped.
TEST_F(CrossPromotionTest, ManyIconsStayWithinThePictureBudget) {
    answerWith(200, feedOf(2000, "icon"));
    WebLimits limits;
    limits.pictureBudget = 5 * PictureBudget::costOf(512, 512) + 1000;
    FeedScene scene(server.url(), limits);
    CrossPromotion& feed = *scene.feed;
    feed.StartLoading();
    ASSERT_TRUE(scene.settle());
    const PictureBudget& budget = scene.driver.web.pictureBudget();
    std::size_t kept = 0;
    for (const auto& texture : feed.image)
        if (texture) {
            ++kept;
            EXPECT_EQ(texture->width(), 512);
            EXPECT_EQ(texture->lease().bytes(), PictureBudget::costOf(512, 512));
        }
    EXPECT_EQ(kept, 5u);
    EXPECT_EQ(budget.used(), 5 * PictureBudget::costOf(512, 512));
    EXPECT_LE(budget.used(), budget.capacity());
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(pictures.size(), 6u) << "the sixth did not fit and ended the chain";
    }
    feed.image.clear();
    EXPECT_EQ(budget.used(), 0u);
}

TEST_F(CrossPromotionTest, FetchedOncePerRunEvenAfterAFailure) {
    // The failure comes first to show that a failed request also uses up the run's single fetch.
    answerWith(500, "");
    FeedScene scene(server.url());
    scene.feed->StartLoading();
    ASSERT_TRUE(scene.settle());
    EXPECT_TRUE(scene.feed->ResponseFail);

    answerWith(200, "{b}/pics/a.png#s1");
    // A good answer is now waiting and the records are empty, so any new request, from the old
    // component or the second one, would show in posts.
    scene.feed->StartLoading();
    auto& second = scene.driver.runtime.createObject("Another").addComponent<CrossPromotion>();
    second.StartLoading();
    ASSERT_TRUE(scene.settle());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(posts.empty());
    // The result fields belong to each component: the second never asked, so it has neither a
    // failure nor links.
    EXPECT_FALSE(second.ResponseFail);
    EXPECT_TRUE(second.AppLink.empty());
}

TEST_F(CrossPromotionTest, TheFeedObjectSurvivesSceneLoads) {
    FeedScene scene(server.url());
    Runtime& runtime = scene.driver.runtime;
    runtime.registerScene("Scene_MainMenu", [](Runtime& rt) { rt.createObject("Menu"); });
    ASSERT_TRUE(runtime.loadSceneImmediately("Scene_MainMenu"));
    EXPECT_NE(runtime.find("CrossProm_Object_InEngine"), nullptr);
    EXPECT_NE(runtime.find("Menu"), nullptr);
}

TEST(CrossPromotionLive, EveryPictureOfTheServicesFeedArrives) {
    if (!*TAXI_SERVICES_EXE) GTEST_SKIP() << "built without taxi-services";
    ServicesProcess services(TAXI_SERVICES_EXE);
    ASSERT_TRUE(services.running()) << services.output();
    FeedScene scene(services.url());
    scene.feed->StartLoading();
    ASSERT_TRUE(scene.settle());
    CrossPromotion& feed = *scene.feed;
    ASSERT_FALSE(feed.ResponseFail);
    ASSERT_TRUE(feed.isAllImagesDownloaded);
    // The loop below would pass without checking anything on an empty feed.
    ASSERT_FALSE(feed.image.empty());
    for (std::size_t i = 0; i < feed.image.size(); ++i) {
        EXPECT_EQ(feed.image[i]->width(), 100);
        EXPECT_EQ(feed.image[i]->height(), 100);
        EXPECT_TRUE(feed.AppLink[i].starts_with("http")) << feed.AppLink[i];
    }
}

}  // namespace
}  // namespace taxi::test
