/*
 * Builds the score form on one board: driver and name at the top, a row of icons below, and the
 * confirming buttons at the bottom. A single SubmitScoreUI on the panel receives the button clicks
 * through a Ref copied into the handlers. Some widgets share a place: the notice text lies over
 * the icon row, and OK over SUBMIT. The navigator comes last because it needs the finished
 * buttons.
 */
#include "content/SubmitScoreScene.h"

#include <string>
#include <vector>

#include "content/MenuScreen.h"
#include "leaderboard/SubmitScoreUI.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"

namespace taxi {

void buildSubmitScoreScene(Runtime& rt) {
    MenuScreen screen = buildMenuScreen(rt);
    buildHeading(screen, "SUBMIT YOUR SCORE");
    ScreenParts& ui = screen.ui;
    ScreenParts& art = screen.art;
    GameObject& panel = ui.node("Panel - SubmitBoard", screen.root);
    Ref<SubmitScoreUI> submit = &panel.addComponent<SubmitScoreUI>();
    GameObject& board = ui.sprite("Board", panel, "panel", {0, -62}, {900, 540}, colors::kWhite, true).gameObject();
    Button& close = menuButton(ui, "Close", board, "X", {410, 230}, {64, 64}, screenColors::kButtonRed,
                               callOn(submit, &SubmitScoreUI::closeButtonClick));

    // The driver on the left, the best score and the name on the right.
    art.sprite("Character", board, "character_1", {-270, 110}, {170, 170});
    ui.label("DriverCaption", board, "YOUR DRIVER", {-270, 6}, {260, 30}, 20, screenColors::kHint, true);
    ui.label("ScoreCaption", board, "BEST SCORE", {110, 180}, {420, 30}, 20, screenColors::kHint, true);
    ui.label("ScoreText", board, "0", {110, 132}, {420, 66}, 58, screenColors::kTitle, true);
    ui.label("NameCaption", board, "YOUR NAME", {110, 76}, {420, 30}, 20, screenColors::kHint, true);

    Sprite& field = art.sprite("NameSprite", board, "panel_light", {110, 26}, {420, 68}, colors::kWhite, true);
    // The name field is one object serving as sprite, button and text input; its label is a child,
    // so it moves with the field.
    ui.makeButton(field.gameObject());
    Label& typed = ui.label("NameText", field.gameObject(), "", Vec2(0), {396, 60}, 32, rgb(0x1b2330), true);
    typed.setEffect(TextEffect::None);
    TextInput& input = field.gameObject().addComponent<TextInput>();
    input.setLabel(&typed);
    input.setDefaultText(SubmitScoreUI::kDefaultName);
    // Starts at the field's left edge: 60 - 160 and 110 - 210 both give x = -100.
    ui.label("DefaultNameText", board, "", {60, 26}, {320, 60}, 36, screenColors::kPanelText, true);
    Button& edit = menuButton(ui, "EditName", board, "EDIT", {280, 26}, {130, 58}, screenColors::kButtonBlue,
                              callOn(submit, &SubmitScoreUI::editButtonClick));

    GameObject& icons = ui.node("Icon List", board, {0, -100});
    ui.label("Caption", icons, "Tap a driver to pick your icon", {0, 50}, {700, 30}, 20, screenColors::kHint);
    std::vector<Button*> picks;
    for (int n = 1; n <= 10; ++n) {
        const std::string sprite = "character_" + std::to_string(n);
        // The centres run from -360 for n = 1 to -360 + 80 * 9 = 360 for n = 10, so the row is
        // centred; icons 70 wide leave gaps of 10.
        Button& pick = art.iconButton("Icon_" + std::to_string(n), icons, sprite.c_str(),
                                      {-360.0f + 80.0f * static_cast<float>(n - 1), 0}, {70, 70});
        picks.push_back(&pick);
        // The ten icons share this handler's code; the clicked object passed in tells them apart.
        pick.onClick.add([submit](GameObject& button) {
            if (SubmitScoreUI* s = submit.get()) s->character_id(button);
        });
    }

    // Centred at y = -100 like the icon list, so the two overlap when both show.
    ui.label("NoticeBoardText", board, "", {0, -100}, {800, 50}, 34, screenColors::kPanelText, true);
    Button& send = menuButton(ui, "SubmitButton", board, "SUBMIT", {0, -212}, {280, 72}, screenColors::kButtonGreen,
                              callOn(submit, &SubmitScoreUI::submitButtonClick));
    // Same place and size as SUBMIT, so either one fills the spot.
    Button& ok = menuButton(ui, "OkName", board, "OK", {0, -212}, {280, 72}, screenColors::kButtonGreen,
                            callOn(submit, &SubmitScoreUI::okButtonClick));
    // Enter submits (or takes the name), Escape closes.
    MenuNavigator& keys = navigate(panel, {&close, &edit}, {&send, &ok}, {&close});
    // Added after CLOSE and EDIT, then followed by SUBMIT and OK, which keeps the navigator's list
    // in the board's order from top to bottom.
    for (Button* b : picks) keys.buttons.emplace_back(b);
    keys.buttons.emplace_back(&send);
    keys.buttons.emplace_back(&ok);
}

}  // namespace taxi
