// The online screens keep their heading and content below the top banner's
// strip, on a wide, a 5:3 and a 4:3 screen, and the heading clear of what
// follows it.
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "content/LeaderboardScene.h"
#include "content/MenuScreen.h"
#include "content/SubmitScoreScene.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace taxi::test {
namespace {

class ScreenLayout : public ScreenFixture {
protected:
    /// The top and bottom edges of a widget, in the root's units (y up).
    struct Edges {
        float top, bottom;
    };
    [[nodiscard]] Edges edges(const std::string& path) const {
        GameObject* o = driver.runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {0, 0};
        const Widget* w = o->getComponent<Widget>();
        EXPECT_NE(w, nullptr) << path;
        const float y = o->transform().position().y, h = w ? w->size().y : 0;
        return {y + h * 0.5f, y - h * 0.5f};
    }
    [[nodiscard]] float bannerBottom(int w, int h) const {
        const UiRoot* root = driver.runtime.find("UI Root")->getComponent<UiRoot>();
        return root->uiSize(w, h).y * 0.5f - kBannerStrip;
    }
};

struct Page {
    const char* scene;
    void (*build)(Runtime&);
    std::vector<std::string> below;  ///< what follows the heading, top first
};

TEST_F(ScreenLayout, HeadingsAndContentStartBelowTheBannersStrip) {
    const Page pages[] = {
        {"Scene_Leaderboard",
         buildLeaderboardScene,
         {"UI Root/Leaderboard/MyWorldRanking", "UI Root/Leaderboard/Top10Players", "UI Root/Leaderboard/TodaySprite",
          "UI Root/Leaderboard/Board"}},
        {"Scene_SubmitScore", buildSubmitScoreScene, {"UI Root/Panel - SubmitBoard/Board"}},
    };
    Runtime& rt = driver.runtime;
    for (const Page& page : pages) rt.registerScene(page.scene, page.build);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 480}, std::pair{1024, 768}}) {
        rt.service<Screen>()->setSize(w, h);
        for (const Page& page : pages) {
            SCOPED_TRACE(testing::Message() << page.scene << " at " << w << " x " << h);
            rt.loadSceneImmediately(page.scene);
            frames(2);
            const float strip = bannerBottom(w, h);
            const Edges heading = edges("UI Root/HeadingAnchor/Heading");
            EXPECT_LE(heading.top, strip);
            for (const std::string& path : page.below) {
                const Edges e = edges(path);
                EXPECT_LE(e.top, heading.bottom) << path;
            }
        }
    }
}

}  // namespace
}  // namespace taxi::test
