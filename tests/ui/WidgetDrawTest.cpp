// What widgets record for drawing: fill amounts, nine slices, alpha down the
// hierarchy, switched-off sprites and label text inside its box.
#include "ui/UiFixture.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi::test {
namespace {

// Records the UI's quads on an offline canvas and checks their corners, uv and colour against sums
// done by hand. The constructor builds an atlas with a plain and a bordered sprite; each test then
// sets up widgets, steps a frame and reads `quads()`. That list holds the latest frame only, so
// every change needs a step before it is read again. Corners run clockwise from the top left, in
// screen pixels.
class WidgetDraw : public UiFixture {
protected:
    WidgetDraw() {
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->add("bar", Image(100, 20, {255, 255, 255, 255}));
        atlas->add("panel", Image(40, 40, {255, 255, 255, 255}), Vec4(10, 10, 10, 10));
        atlas->build();
        // Looked up after the build, because the fill test takes its expected uv width from this
        // entry.
        bar = atlas->find("bar");
        ui->setAtlas(atlas);
        ui->setRecordsOffline(true);
    }
    std::span<const DrawQuad> quads() const { return ui->offlineCanvas().quads(); }
    const SpriteInfo* bar = nullptr;
};

TEST_F(WidgetDraw, FillAmountCutsTheQuadAndItsPicture) {
    GameObject& o = runtime.createObject("speed_leftBar", root);
    auto& s = o.addComponent<Sprite>("bar");
    s.setSize({200, 40});
    s.setType(SpriteType::Filled);
    struct Case {
        float fill;
        float width;
    };
    // The sprite is 200 wide, so 0.25 gives 50 pixels and a quarter of the uv width. 1.7 is held
    // to the full 200, and 0 records no quad at all.
    for (const Case c : {Case{0.25f, 50}, Case{1.0f, 200}, Case{1.7f, 200}, Case{0.0f, 0}}) {
        s.setFillAmount(c.fill);
        step();
        if (c.width == 0) {
            EXPECT_TRUE(quads().empty()) << c.fill;
            // There is no first quad to look at here.
            continue;
        }
        ASSERT_EQ(quads().size(), 1u) << c.fill;
        const DrawQuad& q = quads()[0];
        EXPECT_NEAR(q.corners[0].x, 640 - 100, 1e-3f);  // starts at the left edge
        EXPECT_NEAR(q.corners[1].x - q.corners[0].x, c.width, 1e-3f) << c.fill;
        EXPECT_NEAR(q.uv.width, bar->uv.width * c.width / 200, 1e-6f) << c.fill;
    }
    s.setFillAmount(0.5f);
    s.setFillDirection(FillDirection::Vertical);
    step();
    ASSERT_EQ(quads().size(), 1u);
    // The bottom half: from the bottom edge up to the middle (screen y grows down).
    EXPECT_NEAR(quads()[0].corners[3].y, 360 + 20, 1e-3f);
    // The sprite is 40 high around y = 360, so half of it runs from 380 up to 360.
    EXPECT_NEAR(quads()[0].corners[0].y, 360, 1e-3f);
}

TEST_F(WidgetDraw, SlicedSpriteKeepsItsBorders) {
    GameObject& o = runtime.createObject("Panel", root);
    auto& s = o.addComponent<Sprite>("panel");
    s.setType(SpriteType::Sliced);
    s.setSize({300, 100});
    step();
    // Three rows of three pieces, recorded row by row, which makes index 4 the centre.
    ASSERT_EQ(quads().size(), 9u);
    // The top-left corner piece stays 10 x 10; the middle takes the rest.
    EXPECT_NEAR(quads()[0].corners[1].x - quads()[0].corners[0].x, 10, 1e-3f);
    EXPECT_NEAR(quads()[0].corners[3].y - quads()[0].corners[0].y, 10, 1e-3f);
    // 300 less the two 10-pixel borders.
    EXPECT_NEAR(quads()[4].corners[1].x - quads()[4].corners[0].x, 280, 1e-3f);
}

TEST_F(WidgetDraw, AlphaFadesTheSubtreeAndDisabledSpritesHideOnlyThemselves) {
    GameObject& panelObj = runtime.createObject("Prompt", root);
    panelObj.addComponent<Panel>().setAlpha(0.5f);
    GameObject& back = widget("Background", &panelObj, {0, 0}, {100, 100});
    // The fixture creates widgets with the sprite name "button", which this atlas lacks; without a
    // new name nothing would be drawn.
    back.getComponent<Sprite>()->setSpriteName("bar");
    GameObject& child = widget("Detail_1", &back, {0, 0}, {50, 50});
    child.getComponent<Sprite>()->setSpriteName("bar");
    child.getComponent<Sprite>()->setColor({1, 1, 1, 0.5f});
    step();
    ASSERT_EQ(quads().size(), 2u);
    EXPECT_FLOAT_EQ(quads()[0].color.a, 0.5f);
    // The panel's 0.5 times the child's own 0.5.
    EXPECT_FLOAT_EQ(quads()[1].color.a, 0.25f);
    back.getComponent<Sprite>()->setEnabled(false);
    step();
    ASSERT_EQ(quads().size(), 1u);
    // The 50-pixel width shows that the quad left is the child's, though its parent's sprite is
    // off.
    EXPECT_NEAR(quads()[0].corners[1].x - quads()[0].corners[0].x, 50, 1e-3f);
    // Unknown sprite names draw nothing and fail no one.
    child.getComponent<Sprite>()->setSpriteName("no such sprite");
    step();
    EXPECT_TRUE(quads().empty());
}

TEST_F(WidgetDraw, LabelTextStaysInItsBoxAndFollowsAlignment) {
    ASSERT_TRUE(ui->font()->valid()) << "DejaVu fonts are needed (fonts-dejavu-core)";
    GameObject& o = runtime.createObject("Label", root);
    auto& label = o.addComponent<Label>("GOT 50 BONUS");
    label.setSize({400, 60});
    label.setFontSize(30);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        label.setAlignment(align);
        step();
        // GOT, 50 and BONUS: 3 + 2 + 5 quads.
        ASSERT_EQ(quads().size(), 10u);  // the letters, not the spaces
        // Start beyond any real position, so that the first letter sets both ends of the text.
        float lo = 1e9f, hi = -1e9f;
        for (const DrawQuad& q : quads()) {
            lo = std::min(lo, q.corners[0].x);
            hi = std::max(hi, q.corners[1].x);
            // The box is 60 high around y = 360, so letters must stay between 330 and 390.
            EXPECT_GE(q.corners[0].y, 360 - 30);
            EXPECT_LE(q.corners[3].y, 360 + 30);
        }
        // Gaps between the text and the box, whose sides are at x = 440 and 840. The checks below
        // allow 4 pixels, as a glyph's quad need not start exactly at the edge.
        const float left = lo - (640 - 200), right = (640 + 200) - hi;
        if (align == TextAlign::Left) {
            EXPECT_LT(left, 4);
        }
        if (align == TextAlign::Right) {
            EXPECT_LT(right, 4);
        }
        if (align == TextAlign::Center) {
            EXPECT_NEAR(left, right, 4);
        }
    }
    label.setText("");
    step();
    EXPECT_TRUE(quads().empty());
}

}  // namespace
}  // namespace taxi::test
