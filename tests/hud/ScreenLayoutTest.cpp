// The game screen at window sizes from 800 x 480 to 4K and in portrait: the
// HUD's widgets and the mini-map stay on the screen and never overlap.
#include <string>
#include <vector>

#include "hud/MiniMapScript.h"
#include "platform/render/Rect.h"
#include "platform/ui/Widget.h"
#include "support/GameScreenFixture.h"

namespace taxi::test {
namespace {

struct Size {
    int w, h;
};

struct ScreenLayout : GameScreenFixture, ::testing::WithParamInterface<Size> {
    /// The widget's box in screen pixels.
    [[nodiscard]] Rect box(const std::string& path) const {
        GameObject& o = object(path.c_str());
        const auto* w = o.getComponent<Widget>();
        EXPECT_NE(w, nullptr) << path;
        const Vec3 p = o.transform().position();
        const Vec3 s = o.transform().lossyScale();
        const Vec2 half = w ? w->size() * Vec2(s.x, s.y) * 0.5f : Vec2(0);
        const UiRoot* root = rt.find("UI Root")->getComponent<UiRoot>();
        const Vec2 a = root->uiToScreen(Vec2(p.x, p.y) - half, screenW, screenH);
        const Vec2 b = root->uiToScreen(Vec2(p.x, p.y) + half, screenW, screenH);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(ScreenLayout, HudFitsWithoutOverlaps) {
    screenW = GetParam().w;
    screenH = GetParam().h;
    build();
    auto& map = rt.createObject("MiniMap").addComponent<MiniMapScript>();
    frames(2);
    object("UI Root/GamePlay/BonusAnchor/BonusButton").setActive(true);
    frames(1);
    const std::string hud = "UI Root/GamePlay/";
    struct Item {
        std::string name;
        Rect r;
    };
    std::vector<Item> items;
    for (const char* path :
         {"Timer", "Money", "Score", "PauseAnchor/Pause", "Stat", "SpeedoMeter", "LeftControls/TouchControl/Left",
          "LeftControls/TouchControl/Right", "MidControls/HandBrake_Mid", "Pedals/Accelerator", "Pedals/Brake",
          "BonusAnchor/BonusButton"})
        items.push_back({path, box(hud + path)});
    items.push_back({"lower message", box("UI Root/MessageCentre/Sprite_LowerMessage")});
    items.push_back({"mini-map", {map.mapOffSetX, map.mapOffSetY, map.mapWidth, map.mapHeight}});
    const Rect screenRect{0, 0, static_cast<float>(screenW), static_cast<float>(screenH)};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Rect& r = items[i].r;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screenRect.width + 0.5f &&
                    r.y + r.height <= screenRect.height + 0.5f)
            << items[i].name << " leaves the screen";
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(r, items[j].r)) << items[i].name << " overlaps " << items[j].name;
    }
    // Every dialog fits on the screen.
    for (const char* dialog : {"UI Root/Tutorial/tutorial_1", "UI Root/Tutorial/Next", "UI Root/Tutorial/Back",
                               "UI Root/menu_ControlOption/Control_Option/Background",
                               "UI Root/GamePause/Background_Pause", "UI Root/GameOver/Background_GameOver"}) {
        const Rect r = box(dialog);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= screenRect.width && r.yMax() <= screenRect.height) << dialog;
    }
    // The map keeps the city's shape: square.
    EXPECT_NEAR(map.mapWidth / map.mapHeight, 1.0f, 0.01f);
}

// The speedometer keeps to a low strip at the bottom: the chase camera puts
// the taxi's rear bumper at about four fifths of the screen's height, and the
// panel must not cover it.
TEST_P(ScreenLayout, TheSpeedometerStaysBelowTheTaxi) {
    screenW = GetParam().w;
    screenH = GetParam().h;
    build();
    frames(2);
    const Rect speedo = box("UI Root/GamePlay/SpeedoMeter");
    EXPECT_GE(speedo.y, 0.86f * static_cast<float>(screenH)) << "its top edge";
    EXPECT_LE(speedo.yMax(), static_cast<float>(screenH) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values(Size{800, 480}, Size{1280, 720}, Size{1920, 1080}, Size{3840, 2160},
                                           Size{2560, 720}, Size{1024, 768}, Size{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace taxi::test
