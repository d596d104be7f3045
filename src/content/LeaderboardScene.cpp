#include "content/LeaderboardScene.h"

#include <vector>

#include "content/MenuScreen.h"
#include "leaderboard/ScoreUI.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"

namespace taxi {

namespace {

// The list's own units are 1.7 of the root's: strip k sits at 8 - 36 k, and
// six strips show at once (the own row is the sixth when far down the list).
constexpr float kListScale = 1.7f;
constexpr float kStripWidth = 480, kStripHeight = 32;

// One list row in the list's units: rank, character, name over its stars, the
// replay-verified mark, score, country.
GameObject& buildStrip(Runtime& rt) {
    ScreenParts art(rt, nullptr);
    GameObject& strip = rt.createObject("SetOfOne");
    Sprite& back = strip.addComponent<Sprite>("strip_unselected");
    back.setType(SpriteType::Sliced);
    back.setSize({kStripWidth, kStripHeight});
    art.label("Number", strip, "", {-215, 0}, {40, 28}, 16, screenColors::kPanelText, true);
    art.sprite("Icon", strip, "character_1", {-180, 0}, {28, 28});
    art.label("Name", strip, "", {-60, 7}, {200, 18}, 13, screenColors::kPanelText, true, TextAlign::Left);
    for (int k = 1; k <= 5; ++k)
        art.sprite("Star_" + std::to_string(k), strip, "star", {-154.0f + 11.0f * static_cast<float>(k - 1), -7},
                   {10, 10});
    art.label("Score", strip, "", {130, 0}, {120, 28}, 16, rgb(0xffe082), true);
    art.label("Country", strip, "", {205, 0}, {60, 28}, 12, screenColors::kHint);
    // Rows whose round a replay of the services played again to its score.
    art.sprite("Verified", strip, "tick", {44, 0}, {20, 20});
    return strip;
}

}  // namespace

void buildLeaderboardScene(Runtime& rt) {
    if (!rt.resources().hasTemplate(ScoreUI::kStripTemplate))
        rt.resources().addTemplate(ScoreUI::kStripTemplate, buildStrip);
    MenuScreen screen = buildMenuScreen(rt);
    buildHeading(screen, "LEADERBOARD");
    GameObject& page = screen.ui.node("Leaderboard", screen.root);
    Ref<ScoreUI> board = &page.addComponent<ScoreUI>();

    struct Tab {
        const char* name;
        const char* sprite;
        Vec2 at, size;
        void (ScoreUI::*handler)();
    };
    // Below the heading, which is below the banner's strip.
    const Vec2 mode(250, 56), period(206, 50);
    std::vector<Button*> tabs;
    for (const Tab& t : {Tab{"MyWorldRanking", "My_world_ranking_on", {-130, 190}, mode, &ScoreUI::ClickOnWorldRanking},
                         Tab{"Top10Players", "top_ten_off", {130, 190}, mode, &ScoreUI::ClickOnTopTen},
                         Tab{"TodaySprite", "today_selected", {-230, 132}, period, &ScoreUI::OnTodayClick},
                         Tab{"WeekSprite", "week_unselected", {0, 132}, period, &ScoreUI::OnWeekClick},
                         Tab{"MonthSprite", "month_unselected", {230, 132}, period, &ScoreUI::OnMonthClick}}) {
        Button& b = screen.art.iconButton(t.name, page, t.sprite, t.at, t.size);
        b.onClick.add(callOn(board, t.handler));
        tabs.push_back(&b);
    }

    GameObject& frame =
        screen.ui.sprite("Board", page, "panel", {0, -124}, {900, 440}, colors::kWhite, true).gameObject();
    struct Column {
        const char* name;
        const char* text;
        float x;
        float width;
        TextAlign align;
    };
    for (const Column& c : {Column{"RankHeader", "RANK", -365, 80, TextAlign::Center},
                            Column{"PlayerHeader", "PLAYER", -122, 300, TextAlign::Left},
                            Column{"ScoreHeader", "SCORE", 221, 220, TextAlign::Center},
                            Column{"CountryHeader", "COUNTRY", 348, 112, TextAlign::Center}})
        screen.ui.label(c.name, frame, c.text, {c.x, 196}, {c.width, 30}, 20, screenColors::kHint, true, c.align);
    // Over the ticks of the rows whose round the services replayed to its score.
    screen.ui.label("VerifiedHeader", frame, "VERIFIED", {75, 196}, {130, 30}, 18, screenColors::kHint, true);

    // The view's top edge sits just above the first strip, its bottom near the board's.
    GameObject& list = rt.createObject("ScrollView", &frame);
    list.transform().setLocalPosition({0, 128, 0});
    list.transform().setLocalScale(Vec3(kListScale));
    auto& view = list.addComponent<ScrollView>();
    const float top = 8 + kStripHeight / 2 + 4, bottom = 200;
    view.setSize({kStripWidth + 8, top + bottom});
    view.setPivot({0.5f, bottom / (top + bottom)});
    board->ScrollView = &list;

    GameObject& notice = rt.createObject("NoticeBoardText", &frame);
    notice.transform().setLocalPosition({0, -30, 0});
    Sprite& plate = notice.addComponent<Sprite>("panel");
    plate.setType(SpriteType::Sliced);
    plate.setSize({600, 96});
    Label& text = notice.addComponent<Label>("Loading Data.");
    text.setSize({580, 90});
    text.setFontSize(34);
    text.setBold(true);
    text.setColor(screenColors::kPanelText);
    text.setEffect(TextEffect::Shadow);

    GameObject& corner = screen.ui.anchored("BackAnchor", screen.root, AnchorSide::TopLeft, {110, -52});
    Button& back = menuButton(screen.ui, "Back", corner, "BACK", Vec2(0), {180, 64}, screenColors::kButtonGrey,
                              callOn(board, &ScoreUI::okButtonClick));
    // The tabs, then back; Escape is the board's own back key.
    MenuNavigator& keys = navigate(page, {}, {&back}, {});
    for (Button* b : tabs) keys.buttons.emplace_back(b);
    keys.buttons.emplace_back(&back);
}

}  // namespace taxi
