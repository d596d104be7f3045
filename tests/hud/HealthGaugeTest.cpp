// The HUD's health gauge follows the taxi's health: bar, colour and figure.
#include <gtest/gtest.h>

#include "hud/HealthGauge.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "support/GameScreenFixture.h"

namespace taxi::test {
namespace {

// Sets the taxi's shared health value, runs one frame, then reads the gauge's label and bar from
// the built screen by their object paths.
struct HealthGaugeScreen : GameScreenFixture {
    [[nodiscard]] std::string text() const {
        return object("UI Root/GamePlay/Health/Label").getComponent<Label>()->text();
    }
    [[nodiscard]] const Sprite& bar() const { return *object("UI Root/GamePlay/Health/Bar").getComponent<Sprite>(); }
};

TEST_F(HealthGaugeScreen, ShowsTheTaxisHealth) {
    build();
    frames(1);
    EXPECT_TRUE(active("UI Root/GamePlay/Health"));
    EXPECT_EQ(text(), "100%");
    EXPECT_FLOAT_EQ(bar().fillAmount(), 1);
    const struct {
        int health;
        const char* shown;
        // 72 must have the same colour as full health, which the last row pins to a literal; that
        // row follows 0, so the gauge must also recover from empty.
        Color color;
    } kCases[] = {
        {72, "72%", HealthGauge::colorAt(100)},
        {45, "45%", rgb(0xffc23a)},
        {12, "12%", rgb(0xff4d3d)},
        {0, "0%", rgb(0xff4d3d)},
        {100, "100%", rgb(0x5be37d)},
    };
    for (const auto& c : kCases) {
        S::totalCarHealth = c.health;
        // The gauge is read only after a frame has run with the new health.
        frames(1);
        EXPECT_EQ(text(), c.shown);
        // The cast keeps the fraction: 45 gives 0.45, where integer division would give 0.
        EXPECT_FLOAT_EQ(bar().fillAmount(), static_cast<float>(c.health) / 100) << c.health;
        EXPECT_EQ(bar().color(), c.color) << c.health;
    }
}

}  // namespace
}  // namespace taxi::test
