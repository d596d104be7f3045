/*
 * Builds the object tree of the game screen under one "UI Root" and ties it to its controller, a
 * Controller_GUIController. buildGameScreenUi makes the root, the controller and a ScreenBuilder,
 * then runs one helper for each part of the screen. The helpers create nodes, bind button events
 * to controller methods and, where the controller keeps a reference to a part, store it in a field
 * of gui. Parts without such a field can be reached only through their node path, so names and
 * nesting must stay as they are. Numbers and texts such as "500" or "0 mph" are starting values.
 */
#include "content/GameScreenUi.h"

#include <array>
#include <memory>
#include <string>

#include "content/GameScreenArt.h"
#include "content/ScreenBuilder.h"
#include "hud/Controller_GUIController.h"
#include "hud/HealthGauge.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

namespace {

using Gui = Controller_GUIController;

using UiBuilder = ScreenBuilder<Gui>;
using Handler = UiBuilder::Handler;
using namespace screenColors;

// The pages of the tutorial: a title and what the page teaches.
constexpr std::array<std::array<const char*, 2>, 8> kTutorial{{
    {"WELCOME, DRIVER",
     "You drive a taxi through the city. Customers wait at yellow pick-up points on the roads; "
     "take each one to the green drop point that lights up when they board. Every delivery pays money, "
     "adds score and buys extra seconds for your round."},
    {"PEDALS",
     "Hold the tall pedal on the right to accelerate and the wide pedal next to it to brake. "
     "Keep braking when the taxi stands still and it backs up. The red HB button is the hand brake "
     "for tight turns. On a keyboard: W or Up accelerates, S or Down brakes, Space is the hand brake."},
    {"STEERING",
     "Steer by tilting your phone, or with the two arrow buttons at the bottom left. You choose the "
     "steering before the round starts, and you can change it in the pause menu at any time. "
     "On a keyboard, A and D or the Left and Right keys steer."},
    {"PICKING UP",
     "The mini-map in the top left shows your taxi in orange, waiting customers in blinking yellow "
     "and open drop points in blinking green. Drive into a pick-up point and come to a full stop "
     "inside it: the customer gets in and the sign on your meter turns from FOR HIRE to BOOKED."},
    {"DELIVERING",
     "Stop inside the customer's green drop point to deliver. Short trips pay $20, 50 score and "
     "10 seconds; medium trips $40, 90 score and 20 seconds; long trips across the city $60, "
     "150 score and 30 seconds. Driving through a point at speed does nothing: you have to stop."},
    {"THE CLOCK",
     "A round starts with 500 seconds on the clock at the top of the screen. Each delivery adds "
     "seconds. Under one minute the clock blinks: hurry. When it runs out the round is over; "
     "restart for a new round or go back to the main menu."},
    {"WAVES OF CUSTOMERS",
     "Customers come in waves of 9 to 12. When everyone of a wave has been delivered the next wave "
     "appears at once, with more medium and long trips each time. You can carry up to 11 customers "
     "together if you pick several up before delivering."},
    {"BONUSES",
     "Every three minutes of play a FREE $10 button appears on the right: tap it. Jumps from the "
     "ramps in the plazas, knocking over hydrants and posts, and bumping traffic cars add score. "
     "Pause with the button at the top right or the back key. Good luck!"},
}};

// The two lines of text on one fare tile. They are display strings only: nothing in this file
// calculates with the amounts or times.
struct FareText {
    const char* price;
    const char* seconds;
};
// Entry i belongs to the tile named "fare_" plus i + 1 and to kFareHandlers[i] in
// buildControlOptions, so both tables must keep the same order. Entry 3, "$22" and "150 s", is the
// tile "fare_4", whose click calls Clicked_Fare_4.
constexpr FareText kFareTexts[9] = {{"$5", "60 s"},   {"$10", "90 s"},  {"$14", "120 s"},
                                    {"$22", "150 s"}, {"$29", "160 s"}, {"$34", "170 s"},
                                    {"$39", "180 s"}, {"$44", "190 s"}, {"$50", "200 s"}};

// Makes a clip that fades in over 0.25 s, stays for hold seconds and fades out over 0.35 s, so it
// lasts 0.6 + hold. With hold 0.9 the alpha keys lie at 0, 0.25, 1.15 and 1.5. Alpha starts and
// ends at 0, which matches the setAlpha(0) given to the objects that carry these clips: they are
// hidden before the first play and again after it.
AnimationClip fadeClip(const char* name, float hold, float rise) {
    AnimationClip c;
    c.name = name;
    c.alpha = AnimationCurve{{0, 0}, {0.25f, 1}, {0.25f + hold, 1}, {0.6f + hold, 0}};
    // A rise of 0 leaves the y curve unset, as for the statistics line and the lower banner. With
    // rise 40 and hold 0.9, y goes from -12 to 0 during the fade-in and reaches 40 at 1.5 s.
    if (rise != 0) c.y = AnimationCurve{{0, -rise * 0.3f}, {0.25f, 0}, {0.6f + hold, rise}};
    return c;
}

// ---- the HUD and play buttons ----------------------------------------------

void buildGamePlay(UiBuilder& ui, GameObject& root, Gui& gui) {
    GameObject& play = ui.node("GamePlay", root);
    gui.menu_GamePlay = &play;

    // Timer, money and score along the top.
    Sprite& timer = ui.sprite("Timer", play, "panel", Vec2(0), {230, 72}, colors::kWhite, true);
    timer.gameObject().addComponent<UiAnchor>(AnchorSide::Top, Vec2(0, -46));
    ui.sprite("Icon", timer.gameObject(), "clock", {-80, 0}, {46, 46});
    ui.label("Label", timer.gameObject(), "500", {22, 0}, {150, 64}, 46, rgb(0xffe14d), true);

    // Money, score and the pause button share the top right without overlapping. Measured from the
    // right edge, money covers 515 to 325, score 310 to 120 and pause 104 to 20. At the reference
    // width of 1280 money starts 125 right of the middle, while the timer ends at 115, so widening
    // any of them means moving its neighbours.
    Sprite& money = ui.sprite("Money", play, "panel", Vec2(0), {190, 60}, colors::kWhite, true);
    money.gameObject().addComponent<UiAnchor>(AnchorSide::TopRight, Vec2(-420, -46));
    ui.sprite("Icon", money.gameObject(), "coin", {-64, 0}, {40, 40});
    ui.label("Label", money.gameObject(), "0", {18, 0}, {130, 56}, 32, rgb(0xfff3b0), true);
    Sprite& score = ui.sprite("Score", play, "panel", Vec2(0), {190, 60}, colors::kWhite, true);
    score.gameObject().addComponent<UiAnchor>(AnchorSide::TopRight, Vec2(-215, -46));
    ui.sprite("Icon", score.gameObject(), "star", {-64, 0}, {40, 40});
    ui.label("Label", score.gameObject(), "0", {18, 0}, {130, 56}, 32, kPanelText, true);
    // The taxi's health below them: spanner, bar, per cent.
    Sprite& health = ui.sprite("Health", play, "panel", Vec2(0), {395, 50}, colors::kWhite, true);
    health.gameObject().addComponent<UiAnchor>(AnchorSide::TopRight, Vec2(-317, -112));
    ui.sprite("Icon", health.gameObject(), "spanner", {-166, 0}, {38, 38});
    ui.sprite("Back", health.gameObject(), "hbar", {-14, 0}, {240, 18}, rgb(0x000000, 0.5f));
    // Has the same place and size as "Back" and is created after it, so the dark strip shows
    // wherever the fill has shrunk.
    Sprite& healthBar = ui.sprite("Bar", health.gameObject(), "hbar", {-14, 0}, {240, 18}, rgb(0x5be37d));
    healthBar.setType(SpriteType::Filled);
    healthBar.setFillDirection(FillDirection::Horizontal);
    Label& healthText = ui.label("Label", health.gameObject(), "100%", {150, 0}, {76, 40}, 26, kPanelText, true);
    // The gauge gets its bar and label by pointer rather than by path. Both are children of the
    // object that carries the gauge, and both must be set for it to have something to show.
    auto& gauge = health.gameObject().addComponent<HealthGauge>();
    gauge.bar = &healthBar;
    gauge.label = &healthText;
    GameObject& right = ui.anchored("PauseAnchor", play, AnchorSide::TopRight, {-62, -50});
    ui.bind(ui.iconButton("Pause", right, "pause", Vec2(0), {84, 84}).onClick, &Gui::Clicked_Pause);

    // The statistics line below the mini-map.
    Sprite& stat = ui.sprite("Stat", play, "panel", Vec2(0), {380, 76}, colors::kWhite, true);
    stat.gameObject().addComponent<UiAnchor>(AnchorSide::TopLeft, Vec2(215, -330));
    // Hidden until "ShowStat" plays. That clip takes 4.1 s in total and ends at alpha 0 again, so
    // nothing else has to hide the line.
    stat.setAlpha(0);
    ui.label("header", stat.gameObject(), "", {0, 16}, {360, 30}, 22, rgb(0xb8c4d6));
    ui.label("data", stat.gameObject(), "", {0, -14}, {360, 36}, 30, kPanelText, true);
    stat.gameObject().addComponent<Animation>().addClip(fadeClip("ShowStat", 3.5f, 0));
    gui.showStat = &stat.gameObject();

    // Speedometer in one low strip at the bottom middle, clear of the taxi
    // the chase camera frames above it: taxi sign, speed and gear between
    // the speed bars.
    Sprite& speedo = ui.sprite("SpeedoMeter", play, "panel", Vec2(0), {400, 60}, colors::kWhite, true);
    speedo.gameObject().addComponent<UiAnchor>(AnchorSide::Bottom, Vec2(0, 38));
    // The three parts each have a child called "text", so only the parent's name tells them apart.
    // The first is a sprite, because the sign is a picture; the other two are labels.
    GameObject& meter = ui.node("meter", speedo.gameObject(), {-104, 0});
    ui.sprite("text", meter, "for_hire", Vec2(0), {140, 44});
    GameObject& meter2 = ui.node("meter_2", speedo.gameObject(), {26, 0});
    ui.label("text", meter2, "0 mph", Vec2(0), {112, 36}, 26, kPanelText, true);
    GameObject& meter3 = ui.node("meter_3", speedo.gameObject(), {132, 0});
    ui.label("text", meter3, "0 Gear", Vec2(0), {100, 36}, 22, rgb(0xffd27a), true);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -190.0f : 190.0f;
        ui.sprite(side == 0 ? "BarBackLeft" : "BarBackRight", speedo.gameObject(), "bar", {x, 0}, {10, 48},
                  rgb(0x000000, 0.45f));
        // Lies exactly over its dark back. The vertical fill starts at 0, in step with the "0 mph"
        // label, and gui keeps both bars so they can be filled while driving.
        Sprite& bar = ui.sprite(side == 0 ? "SpeedBarLeft" : "SpeedBarRight", speedo.gameObject(), "bar", {x, 0},
                                {10, 48}, rgb(0x5be37d));
        bar.setType(SpriteType::Filled);
        bar.setFillDirection(FillDirection::Vertical);
        bar.setFillAmount(0);
        (side == 0 ? gui.speed_leftBar : gui.speed_rightBar) = &bar;
    }

    // Steer buttons and the hand brake on the left; pedals on the right.
    GameObject& left = ui.anchored("LeftControls", play, AnchorSide::BottomLeft, Vec2(0));
    // Groups the two arrows so that a single reference, gui.touchControl, covers both. The hand
    // brake is a sibling, not a child, and is therefore not affected when this group is switched
    // off.
    GameObject& touch = ui.node("TouchControl", left);
    Button& steerLeft = ui.iconButton("Left", touch, "arrow_left", {100, 100}, {140, 140});
    // Controls that are held need both events: onPress starts the action and onRelease ends it.
    // With the release unbound, the controller would not hear from this button that the finger has
    // lifted. Buttons that act once, such as pause, use onClick instead.
    ui.bind(steerLeft.onPress, &Gui::onPress_Left);
    ui.bind(steerLeft.onRelease, &Gui::onRelease_Left);
    Button& steerRight = ui.iconButton("Right", touch, "arrow_right", {262, 100}, {140, 140});
    ui.bind(steerRight.onPress, &Gui::onPress_right);
    ui.bind(steerRight.onRelease, &Gui::onRelease_right);
    gui.touchControl = &touch;
    // This hand brake covers the same corner as the left arrow, (110, 110) against (100, 100), so
    // it suits the layout without arrows. HandBrake_Mid suits the one with them: at a width of
    // 1280 it covers 342 to 438 from the left, between the right arrow, which ends at 332, and the
    // speedometer, which starts at 440.
    Button& handBrake = ui.iconButton("HandBrake", left, "handbrake", {110, 110}, {120, 120});
    GameObject& midAnchor = ui.anchored("MidControls", play, AnchorSide::Bottom, {-250, 72});
    Button& handBrakeMid = ui.iconButton("HandBrake_Mid", midAnchor, "handbrake", Vec2(0), {96, 96});
    // Both hand brakes call the same two handlers, so the controller need not know which of them
    // was pressed.
    for (Button* b : {&handBrake, &handBrakeMid}) {
        ui.bind(b->onPress, &Gui::onPress_HB);
        ui.bind(b->onRelease, &Gui::onRelease_HB);
        b->setPressedScale(1);  // the screen scales it up while held
    }
    gui.handBrake = &handBrake.gameObject();
    gui.handBrake_Mid = &handBrakeMid.gameObject();

    // Both pedals stand 28 above the bottom edge: 118 minus half of 180 and 90 minus half of 124.
    // Keep that sum in mind when changing a height. The gap between them is 15 units.
    GameObject& pedals = ui.anchored("Pedals", play, AnchorSide::BottomRight, Vec2(0));
    Button& acc = ui.iconButton("Accelerator", pedals, "pedal_acc", {-92, 118}, {116, 180});
    ui.bind(acc.onPress, &Gui::onPress_Acc);
    ui.bind(acc.onRelease, &Gui::onRelease_Acc);
    Button& brake = ui.iconButton("Brake", pedals, "pedal_brake", {-245, 90}, {160, 124});
    ui.bind(brake.onPress, &Gui::onPress_Brake);
    ui.bind(brake.onRelease, &Gui::onRelease_Brake);
    for (Button* b : {&acc, &brake}) b->setPressedScale(1);
    gui.accelerator = &acc.gameObject();
    gui.brake = &brake.gameObject();

    GameObject& bonusAnchor = ui.anchored("BonusAnchor", play, AnchorSide::Right, {-84, 60});
    Button& bonus = ui.iconButton("BonusButton", bonusAnchor, "gift", Vec2(0), {124, 124});
    ui.bind(bonus.onClick, &Gui::Clicked_BonusButton);
    gui.bonusButton = &bonus.gameObject();
}

// ---- pause, game over ------------------------------------------------------

Button& controlChoice(UiBuilder& ui, GameObject& parent, const std::string& name, const char* icon, const char* caption,
                      const Vec2& at, const Vec2& size, Handler h) {
    // Builds one steering tile, used by both the pause panel and the control options. Icon and
    // caption scale with the tile's height: at 150 the icon is 82.5 square and the caption sits 54
    // below the middle. The button is made on the tile itself, and the veil is created last so
    // that it lies over the icon and caption.
    Sprite& s = ui.sprite(name, parent, "button", at, size, kButtonGrey, true);
    ui.sprite("Icon", s.gameObject(), icon, {0, 16}, {size.y * 0.55f, size.y * 0.55f});
    ui.label("Caption", s.gameObject(), caption, {0, -size.y * 0.36f}, {size.x, 34}, 24, kPanelText, true);
    Button& b = ui.makeButton(s.gameObject());
    ui.bind(b.onClick, h);
    // Veils the choice that is not selected.
    ui.sprite("isSelected", s.gameObject(), "veil", Vec2(0), size, colors::kWhite, true);
    // Returned so that the caller can put the tile into its keyboard navigation list.
    return b;
}

void buildPause(UiBuilder& ui, GameObject& root, Gui& gui) {
    GameObject& pause = ui.node("GamePause", root);
    gui.menu_GamePause = &pause;
    // The dimmer comes before the box because later siblings draw on top; the other way round it
    // would darken the panel as well.
    ui.dim(pause);
    Sprite& box = ui.sprite("Background_Pause", pause, "panel", Vec2(0), {640, 480}, colors::kWhite, true);
    GameObject& b = box.gameObject();
    ui.label("Title", b, "PAUSED", {0, 196}, {600, 60}, 44, rgb(0xffe14d), true);
    ui.label("Hint", b, "Steering", {0, 150}, {600, 30}, 22, rgb(0xb8c4d6));
    // The tiles have the same names and handlers as in the control options, so a choice made in
    // either panel reaches the same controller methods. The BUTTONS tile is the one bound to
    // Clicked_JoyStick.
    Button& tilt = controlChoice(ui, b, "control_1", "tilt", "TILT", {-110, 50}, {190, 150}, &Gui::Clicked_Tilt);
    Button& buttons =
        controlChoice(ui, b, "control_2", "buttons", "BUTTONS", {110, 50}, {190, 150}, &Gui::Clicked_JoyStick);
    Button& resume = ui.textButton("Resume", b, "RESUME", {0, -80}, {320, 70}, kButtonGreen, &Gui::Clicked_Resume);
    Button& restart =
        ui.textButton("Restart", b, "RESTART", {-140, -172}, {250, 62}, kButtonBlue, &Gui::Clicked_Restart);
    Button& menu =
        ui.textButton("MainMenu", b, "MAIN MENU", {140, -172}, {250, 62}, kButtonGrey, &Gui::Clicked_MainMenu);
    // The first list holds the buttons the keys can move through, in that order; the second is for
    // Enter and the third for Escape. Here both keys resume, so leaving the pause by key cannot
    // restart the round or quit to the menu by accident.
    navigate(pause, {&tilt, &buttons, &resume, &restart, &menu}, {&resume}, {&resume});
}

void buildGameOver(UiBuilder& ui, GameObject& root, Gui& gui) {
    GameObject& over = ui.node("GameOver", root);
    gui.menu_GameOver = &over;
    ui.dim(over);
    Sprite& box = ui.sprite("Background_GameOver", over, "panel", Vec2(0), {620, 480}, colors::kWhite, true);
    GameObject& b = box.gameObject();
    ui.label("Title", b, "TIME IS UP!", {0, 186}, {580, 64}, 50, rgb(0xff6a4d), true);
    ui.label("Text", b, "Your shift is over. Drive another round?", {0, 128}, {560, 40}, 24);
    // The round's result, one row each.
    GameObject& result = ui.node("Result", b, {0, 20}, {520, 180});
    // Each row names the controller field that will hold its value label, as a pointer to member.
    // A new result therefore needs a field in Gui and one entry here, and the loop below does the
    // rest.
    const struct {
        const char* name;
        const char* caption;
        Ref<Label> Gui::*field;
        Color color;
    } kRows[] = {
        {"Score", "Score", &Gui::result_Score, kPanelText},
        {"Deliveries", "Deliveries", &Gui::result_Deliveries, kPanelText},
        {"Money", "Money earned", &Gui::result_Money, rgb(0xfff3b0)},
        {"Best", "Best score", &Gui::result_Best, rgb(0xffe14d)},
    };
    // Rows are centred on the result node: y takes the values 66, 22, -22 and -66. With a row
    // height of 40 they reach 86 up and down, inside the node's 90. A fifth row would need a new
    // start or step.
    float y = 66;
    for (const auto& row : kRows) {
        GameObject& line = ui.node(row.name, result, {0, y}, {520, 40});
        ui.label("Caption", line, row.caption, {-110, 0}, {300, 40}, 26, rgb(0xb8c4d6), false, TextAlign::Left);
        // Stores the label in the field chosen by the row, for example gui.result_Score for the
        // first one. The "0" stands until a result is written.
        gui.*row.field = &ui.label("Value", line, "0", {150, 0}, {220, 40}, 30, row.color, true, TextAlign::Right);
        y -= 44;
    }
    Button& restart =
        ui.textButton("Restart", b, "RESTART", {-140, -170}, {250, 70}, kButtonGreen, &Gui::Clicked_Restart);
    Button& menu =
        ui.textButton("MainMenu", b, "MAIN MENU", {140, -170}, {250, 70}, kButtonGrey, &Gui::Clicked_MainMenu);
    // Enter starts another round, while Escape leads to the main menu; there is no round left to
    // resume.
    navigate(over, {&restart, &menu}, {&restart}, {&menu});
}

// ---- control options and fares ---------------------------------------------

void buildControlOptions(UiBuilder& ui, GameObject& root, Gui& gui) {
    GameObject& menu = ui.node("menu_ControlOption", root);

    GameObject& options = ui.node("Control_Option", menu);
    // The field points to the child "Control_Option", not to the parent node that is itself called
    // "menu_ControlOption". Hiding through the field thus leaves the sibling "FareOption"
    // untouched.
    gui.menu_ControlOption = &options;
    ui.dim(options);
    ui.sprite("Background", options, "panel", Vec2(0), {720, 500}, colors::kWhite, true);
    ui.label("Title", options, "CHOOSE YOUR CONTROLS", {0, 200}, {680, 56}, 40, rgb(0xffe14d), true);
    Button& tilt = controlChoice(ui, options, "control_1", "tilt", "TILT", {-135, 60}, {230, 170}, &Gui::Clicked_Tilt);
    Button& buttons =
        controlChoice(ui, options, "control_2", "buttons", "BUTTONS", {135, 60}, {230, 170}, &Gui::Clicked_JoyStick);
    // A plain node without a picture of its own becomes the button, so tick box, tick mark and
    // caption are all parts of one control 300 wide.
    GameObject& dontShow = ui.node("Button_DontShowAgain", options, {0, -92}, {300, 56});
    Button& dontShowButton = ui.makeButton(dontShow);
    ui.bind(dontShowButton.onClick, &Gui::Clicked_DontShow);
    Sprite& box = ui.sprite("TickBox", dontShow, "tickbox", {-120, 0}, {44, 44});
    (void)box;
    ui.sprite("tickMark", dontShow, "tick", {-118, 4}, {44, 44});
    ui.label("Caption", dontShow, "Don't show again", {30, 0}, {240, 40}, 24, kPanelText, false, TextAlign::Left);
    // The fare panel below is built for the scene's paths but not offered: a
    // delivery pays by its drop point's class, not by the fare chosen there.
    Button& ok = ui.textButton("Ok", options, "OK", {0, -185}, {260, 70}, kButtonGreen, &Gui::Clicked_OkControl);
    // The Escape list is empty: this panel has no button for going back, and Enter confirms with
    // OK.
    navigate(options, {&tilt, &buttons, &dontShowButton, &ok}, {&ok}, {});

    GameObject& fares = ui.node("FareOption", menu);
    gui.menu_FareOption = &fares;
    ui.dim(fares);
    ui.sprite("Background", fares, "panel", Vec2(0), {760, 560}, colors::kWhite, true);
    ui.label("Title", fares, "CHOOSE YOUR FARE", {0, 232}, {700, 56}, 40, rgb(0xffe14d), true);
    // One handler per tile, since the bound methods receive no index. The order has to follow
    // kFareTexts.
    static constexpr Handler kFareHandlers[9] = {&Gui::Clicked_Fare_1, &Gui::Clicked_Fare_2, &Gui::Clicked_Fare_3,
                                                 &Gui::Clicked_Fare_4, &Gui::Clicked_Fare_5, &Gui::Clicked_Fare_6,
                                                 &Gui::Clicked_Fare_7, &Gui::Clicked_Fare_8, &Gui::Clicked_Fare_9};
    // Lays the tiles out in three columns and three rows. The column is i % 3 and the row i / 3,
    // which must stay an integer division before the cast. Tile i = 5 has column 2 and row 1 and
    // lands at (230, 25); i = 8 lands at (230, -80).
    for (int i = 0; i < 9; ++i) {
        const Vec2 at(-230.0f + 230.0f * static_cast<float>(i % 3), 130.0f - 105.0f * static_cast<float>(i / 3));
        Sprite& s = ui.sprite("fare_" + std::to_string(i + 1), fares, "button", at, {210, 92}, kButtonBlue, true);
        ui.label("Price", s.gameObject(), kFareTexts[i].price, {0, 14}, {200, 40}, 32, kPanelText, true);
        ui.label("Time", s.gameObject(), kFareTexts[i].seconds, {0, -22}, {200, 30}, 22, rgb(0xdfe8ff));
        ui.bind(ui.makeButton(s.gameObject()).onClick, kFareHandlers[i]);
        // The same child name as in controlChoice, but here it is a frame around the tile rather
        // than a veil over it: 218 by 100 leaves a border 4 wide on each side of 210 by 92.
        ui.sprite("isSelected", s.gameObject(), "frame", Vec2(0), {218, 100}, colors::kWhite, true);
    }
    ui.textButton("OkFare", fares, "OK", {0, -225}, {260, 70}, kButtonGreen, &Gui::Clicked_OkFare);
}

// ---- tutorial ---------------------------------------------------------------

void buildTutorial(UiBuilder& ui, GameObject& root, Gui& gui) {
    // The eight pages are stacked at the same place and handed to gui as an array, so showing a
    // page means enabling one and disabling the others. The four buttons below belong to the whole
    // tutorial, not to a page.
    GameObject& tutorial = ui.node("Tutorial", root);
    gui.tutorialParent = &tutorial;
    ui.dim(tutorial);
    // Picture i goes with page i of kTutorial. The page count of 8 also appears in the loop, in
    // the " / 8" text and in the size of kTutorial, and gui.tutorial must have room for it, so
    // these change together.
    static constexpr const char* kIcons[8] = {"for_hire", "pedal_acc", "buttons", "booked",
                                              "coin",     "clock",     "star",    "gift"};
    for (int i = 0; i < 8; ++i) {
        Sprite& page = ui.sprite("tutorial_" + std::to_string(i + 1), tutorial, "panel", {0, 30}, {940, 520},
                                 colors::kWhite, true);
        GameObject& p = page.gameObject();
        ui.label("Title", p, kTutorial[static_cast<std::size_t>(i)][0], {0, 208}, {880, 60}, 42, rgb(0xffe14d), true);
        // Pages 0 and 3 show the "for_hire" and "booked" signs, which are wide, so they get 200 by
        // 64 instead of a square. The widest picture ends at x = -230, and the text box starts at
        // -200.
        ui.sprite("Picture", p, kIcons[i], {-330, 40}, i == 0 || i == 3 ? Vec2(200, 64) : Vec2(120, 120));
        Label& body = ui.label("Text", p, kTutorial[static_cast<std::size_t>(i)][1], {120, -10}, {640, 330}, 25,
                               kPanelText, false, TextAlign::Left);
        // Wrapping keeps the long texts within the 640 width, and top alignment makes short and
        // long pages begin at the same height.
        body.setWrap(true);
        body.setVerticalAlignment(TextVAlign::Top);
        const std::string number = std::to_string(i + 1) + " / 8";
        ui.label("Page", p, number.c_str(), {0, -215}, {200, 30}, 22, rgb(0xb8c4d6));
        gui.tutorial[static_cast<std::size_t>(i)] = &p;
    }
    Button& back =
        ui.textButton("Back", tutorial, "BACK", {-330, -285}, {220, 66}, kButtonGrey, &Gui::Clicked_Tutorial_Back);
    Button& next =
        ui.textButton("Next", tutorial, "NEXT", {330, -285}, {220, 66}, kButtonBlue, &Gui::Clicked_Tutorial_Next);
    Button& done =
        ui.textButton("Done", tutorial, "PLAY", {0, -285}, {220, 66}, kButtonGreen, &Gui::Clicked_Tutorial_Done);
    // SKIP takes the same place as BACK, so only one of the two can sensibly be visible at a time.
    Button& skip =
        ui.textButton("Skip", tutorial, "SKIP", {-330, -285}, {220, 66}, kButtonGrey, &Gui::Clicked_Tutorial_Skip);
    // The button objects are kept so that each can be shown or hidden separately as the pages
    // turn.
    gui.tutorial_Back = &back.gameObject();
    gui.tutorial_Next = &next.gameObject();
    gui.tutorial_Done = &done.gameObject();
    gui.tutorial_Skip = &skip.gameObject();
    // Enter skips where it may, else turns the pages, then plays; Escape turns back.
    navigate(tutorial, {&skip, &back, &done, &next}, {&skip, &next, &done}, {&back});
}

// ---- prompts and the lower message ------------------------------------------

void buildPrompts(UiBuilder& ui, GameObject& root) {
    GameObject& prompts = ui.node("Prompts", root);
    // One entry per floating prompt. The clip names differ, and each prompt has its own Animation,
    // so score, time and money can appear together; the heights 90, 150 and 210 keep their texts
    // apart.
    const struct {
        const char* name;
        const char* clip;
        float y;
        Color color;
    } kPrompts[] = {
        {"ScorePrompt", "scorePromptAnim", 150, rgb(0xffe14d)},
        {"TimerPrompt", "timerPromptAnim", 90, rgb(0x7fe0ff)},
        {"MoneyPrompt", "moneyPromptAnim", 210, rgb(0x7dff9a)},
    };
    for (const auto& p : kPrompts) {
        GameObject& o = ui.node(p.name, prompts, {0, p.y}, {600, 60});
        // Hides the prompt until its clip plays. The alpha is set on the parent's panel so that
        // backing and text fade as one. The pointer is used unchecked, which relies on ui.node
        // giving its objects a Panel.
        o.getComponent<Panel>()->setAlpha(0);
        // A dark backing keeps the text readable over sky and light walls.
        ui.sprite("Backing", o, "panel", Vec2(0), {440, 68}, rgb(0x10161e, 0.85f), true);
        Label& l = ui.label("Label", o, "", Vec2(0), {600, 60}, 44, p.color, true);
        l.setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));
        o.addComponent<Animation>().addClip(fadeClip(p.clip, 0.9f, 40));
    }
}

void buildMessageCentre(UiBuilder& ui, GameObject& root) {
    // Takes no gui, because no reference is stored there: the banner, its "message" label and its
    // clip are reached by name.
    GameObject& centre = ui.node("MessageCentre", root);
    Sprite& banner = ui.sprite("Sprite_LowerMessage", centre, "panel", Vec2(0), {940, 58}, colors::kWhite, true);
    banner.gameObject().addComponent<UiAnchor>(AnchorSide::Bottom, Vec2(0, 212));  // above the steer buttons
    // Starts hidden like the prompts; "showLowerMessage" keeps it fully visible from 0.25 s to
    // 2.85 s and has faded it out at 3.2 s. At its height the banner's lower edge is 183 above the
    // bottom, over the arrows, which end at 170. The accelerator reaches 208, but at a width of
    // 1280 it begins 490 from the middle, beyond the banner's 470.
    banner.setAlpha(0);
    ui.label("message", banner.gameObject(), "", Vec2(0), {920, 50}, 24, kPanelText, true);
    banner.gameObject().addComponent<Animation>().addClip(fadeClip("showLowerMessage", 2.6f, 0));
}

}  // namespace

// Creates the complete screen in the given runtime and returns its root. The panels are built here
// but not switched on or off; which of them shows is decided through the references and paths they
// leave behind.
GameObject& buildGameScreenUi(Runtime& rt) {
    GameObject& root = rt.createObject("UI Root");
    // The 1280 x 720 layout fits any window: wider ones spread it, narrower
    // and portrait ones give it more height, never less width.
    root.addComponent<UiRoot>(720.0f).setReferenceWidth(1280);
    // Must exist before the builder, which receives its address as the target of the bound
    // handlers, and before the helpers, which write their references into it.
    Gui& gui = root.addComponent<Gui>();
    const UiSystem* system = rt.service<UiSystem>();
    // The font stays null when there is no UiSystem or it has no font yet, and the atlas is then
    // requested without one. The raw pointer is only borrowed from the system's own handle.
    const Font* font = system && system->font() ? system->font().get() : nullptr;
    UiBuilder ui(rt, gameScreenAtlas(rt, font), &gui);
    // Later siblings draw on top: the message banner over every panel.
    buildGamePlay(ui, root, gui);
    buildPause(ui, root, gui);
    buildGameOver(ui, root, gui);
    buildControlOptions(ui, root, gui);
    buildTutorial(ui, root, gui);
    buildPrompts(ui, root);
    buildMessageCentre(ui, root);
    return root;
}

}  // namespace taxi
