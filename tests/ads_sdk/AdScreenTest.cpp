// The ad screen under the pointer: its close button in the GUI pass ends an
// interstitial, whose picture outlives the frame it was drawn in.
#include <gtest/gtest.h>

#include "platform/ads_sdk/AdScreen.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

namespace taxi::test {
namespace {

TEST(AdScreen, ClosedInTheGuiPassItsPictureStaysValidForTheFramesDrawList) {
    Runtime rt;
    rt.addService(std::make_unique<Screen>(1280, 720));
    auto& input = rt.addService(std::make_unique<Input>(false));
    auto& ui = rt.addService(std::make_unique<UiSystem>(rt, nullptr));
    auto& gui = rt.addService(std::make_unique<Gui>(ui, nullptr));
    AdScreen& screen = rt.createObject(AdScreen::kObjectName).addComponent<AdScreen>();
    FetchedAd ad;
    ad.ad.title = "Cargo Drift";
    ad.picture = std::make_shared<Texture>(8, 8, colors::kWhite);
    std::vector<bool> ends;
    ASSERT_TRUE(screen.showFullScreen(std::move(ad), false, {}, [&](bool completed) { ends.push_back(completed); }));
    EXPECT_FALSE(screen.showFullScreen({}, true, {}, {}));  // one at a time
    rt.frame(1.0f / 60);
    EXPECT_TRUE(ui.pointerBlocked());
    // The close button, top right of the card at 1280 × 720.
    input.injectPointerDown({926, 104});
    rt.frame(1.0f / 60);
    input.injectPointerUp({926, 104});
    rt.frame(1.0f / 60);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(screen.showingFullScreen());
    // Every picture this frame drew is still alive (a renderer reads them after the pass).
    for (const DrawQuad& q : gui.offlineCanvas().quads())
        if (q.texture) {
            EXPECT_FALSE(q.texture->blank());
        }
    rt.frame(1.0f / 60);
    EXPECT_FALSE(ui.pointerBlocked());
}

struct KeyCase {
    const char* name;
    bool rewarded;
    Key key;
    bool closes;
    bool completed;
};

TEST(AdScreen, KeysCloseItAsItsButtonDoes) {
    const KeyCase cases[] = {
        {"Enter closes an interstitial", false, Key::Enter, true, true},
        {"Escape closes an interstitial", false, Key::Escape, true, true},
        {"Enter leaves a video playing", true, Key::Enter, false, false},
        {"Escape ends a video early: no reward", true, Key::Escape, true, false},
        {"the back key too", true, Key::Back, true, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        rt.addService(std::make_unique<Screen>(1280, 720));
        auto& input = rt.addService(std::make_unique<Input>(false));
        auto& ui = rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        rt.addService(std::make_unique<Gui>(ui, nullptr));
        AdScreen& screen = rt.createObject(AdScreen::kObjectName).addComponent<AdScreen>();
        rt.frame(1.0f / 60);
        FetchedAd ad;
        ad.ad.seconds = 15;
        std::vector<bool> ends;
        ASSERT_TRUE(screen.showFullScreen(std::move(ad), c.rewarded, {}, [&](bool done) { ends.push_back(done); }));
        rt.frame(1.0f / 60);
        input.injectKey(c.key, true);
        rt.frame(1.0f / 60);
        input.injectKey(c.key, false);
        rt.frame(1.0f / 60);
        EXPECT_EQ(screen.showingFullScreen(), !c.closes);
        EXPECT_EQ(ends, c.closes ? std::vector<bool>{c.completed} : std::vector<bool>{});
    }
}

}  // namespace
}  // namespace taxi::test
