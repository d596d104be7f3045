#include "content/LeaderboardScene.h"

#include "content/MenuBackdrop.h"
#include "content/WidgetBuilder.h"
#include "leaderboard/ScoreUI.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi {

namespace {

// The list's own units are twice the root's: strip k sits at 8 - 36 k.
constexpr float kListScale = 2;
constexpr float kStripWidth = 420, kStripHeight = 32;

// One list row in the list's units: rank, character, name over its stars, score, country.
GameObject& buildStrip(Runtime& rt) {
    WidgetBuilder ui(rt, nullptr);
    GameObject& strip = rt.createObject("SetOfOne");
    Sprite& back = strip.addComponent<Sprite>("strip_unselected");
    back.setType(SpriteType::Sliced);
    back.setSize({kStripWidth, kStripHeight});
    ui.label("Number", strip, "", {-186, 0}, {36, 28}, 15, kPanelText, true);
    ui.sprite("Icon", strip, "character_1", {-150, 0}, {28, 28});
    ui.label("Name", strip, "", {-35, 6}, {190, 18}, 12, kPanelText, true, TextAlign::Left);
    for (int k = 1; k <= 5; ++k)
        ui.sprite("Star_" + std::to_string(k), strip, "star", {-124.0f + 11.0f * static_cast<float>(k - 1), -8},
                  {10, 10});
    ui.label("Score", strip, "", {110, 0}, {110, 28}, 15, rgb(0xffe082), true);
    ui.label("Country", strip, "", {178, 0}, {56, 28}, 11, kHintText);
    return strip;
}

}  // namespace

void buildLeaderboardScene(Runtime& rt) {
    if (!rt.resources().hasTemplate(ScoreUI::kStripTemplate)) rt.resources().addTemplate(ScoreUI::kStripTemplate, buildStrip);
    GameObject& root = buildMenuBackdrop(rt, "LEADERBOARD");
    WidgetBuilder ui(rt, nullptr);
    WidgetBuilder panels(rt, menuPanelAtlas(rt));
    GameObject& screen = ui.node("Leaderboard", root);
    ScoreUI& board = screen.addComponent<ScoreUI>();

    const Vec2 modeSize(250, 64), periodSize(210, 58);
    bindTo(ui.iconButton("MyWorldRanking", screen, "My_world_ranking_on", {-130, 240}, modeSize).onClick, board,
           &ScoreUI::ClickOnWorldRanking);
    bindTo(ui.iconButton("Top10Players", screen, "top_ten_off", {130, 240}, modeSize).onClick, board, &ScoreUI::ClickOnTopTen);
    bindTo(ui.iconButton("TodaySprite", screen, "today_selected", {-230, 172}, periodSize).onClick, board,
           &ScoreUI::OnTodayClick);
    bindTo(ui.iconButton("WeekSprite", screen, "week_unselected", {0, 172}, periodSize).onClick, board, &ScoreUI::OnWeekClick);
    bindTo(ui.iconButton("MonthSprite", screen, "month_unselected", {230, 172}, periodSize).onClick, board,
           &ScoreUI::OnMonthClick);

    GameObject& frame = panels.sprite("Board", screen, "panel", {0, -98}, {900, 440}, colors::kWhite, true).gameObject();
    struct Column { const char* name; const char* text; float x; float width; TextAlign align; };
    for (const Column& c : {Column{"RankHeader", "RANK", -372, 80, TextAlign::Center},
                            Column{"PlayerHeader", "PLAYER", -110, 300, TextAlign::Left},
                            Column{"ScoreHeader", "SCORE", 220, 220, TextAlign::Center},
                            Column{"CountryHeader", "COUNTRY", 356, 112, TextAlign::Center}})
        ui.label(c.name, frame, c.text, {c.x, 196}, {c.width, 30}, 20, kHintText, true, c.align);

    // The view's top edge sits just above the first strip, its bottom near the board's.
    GameObject& list = rt.createObject("ScrollView", &frame);
    list.transform().setLocalPosition({0, 128, 0});
    list.transform().setLocalScale(Vec3(kListScale));
    auto& view = list.addComponent<ScrollView>();
    const float top = 8 + kStripHeight / 2 + 4, bottom = 168;
    view.setSize({kStripWidth + 8, top + bottom});
    view.setPivot({0.5f, bottom / (top + bottom)});
    board.ScrollView = &list;

    GameObject& notice = rt.createObject("NoticeBoardText", &frame);
    notice.transform().setLocalPosition({0, -30, 0});
    Sprite& plate = notice.addComponent<Sprite>("panel");
    plate.setType(SpriteType::Sliced);
    plate.setSize({600, 96});
    Label& text = notice.addComponent<Label>("Loading Data.");
    text.setSize({580, 90});
    text.setFontSize(34);
    text.setBold(true);
    text.setColor(kPanelText);
    text.setEffect(TextEffect::Shadow);

    GameObject& corner = ui.anchored("BackAnchor", root, AnchorSide::TopLeft, {110, -52});
    bindTo(panels.textButton("Back", corner, "BACK", Vec2(0), {180, 64}, kButtonGrey).onClick, board,
           &ScoreUI::okButtonClick);
}

}  // namespace taxi
