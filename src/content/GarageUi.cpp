/*
 * Builds the garage's widget tree under one root object and ties each button to the garage
 * controller on that root. The table kScreens drives the work: a row gives one handle on the main
 * screen, one option panel with its cards, and that panel's place in the key wiring. Names are the
 * links between the steps, since the key wiring and the prompt find their buttons and labels by
 * path after these are built. The root and its controller come first, then the screens from back
 * to front, and the keys last.
 */
#include "content/GarageUi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/GarageArt.h"
#include "content/ScreenBuilder.h"
#include "menus/BuyPromptLook.h"
#include "menus/Controller_Garage.h"
#include "menus/TimeOfDayButton.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "round/TaxiHealth.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using Garage = Controller_Garage;
using UiBuilder = ScreenBuilder<Garage>;
using Handler = UiBuilder::Handler;
using namespace screenColors;

// Panels sit right of the car, a margin from the screen's right edge (placed
// for the screen's shape when the scene is built); hidden ones wait off the
// right edge of any screen.
const Vec2 kPanelSize{480, 500};
constexpr float kPanelMargin = 35;
constexpr float kPanelY = 25;
// The slide clips run between this x and 0, so a panel that has slid out stands 1150 units to the
// right of its open place.
constexpr float kPanelAway = 1150;

// The garage keeps a landscape layout of this width whole on narrow screens.
constexpr float kReferenceWidth = 1280;

Vec2 panelPosition(const Runtime& rt, const UiRoot& root) {
    // Positions count from the middle of the screen, so the right edge lies at half the width. At
    // a UI width of 1280 the panel's centre comes to 640 - 35 - 240 = 365, which leaves the margin
    // of 35 free beside it. The size is read once, during the build.
    const float halfWidth = 0.5f * root.uiSize(screenWidth(rt), screenHeight(rt)).x;
    return {halfWidth - kPanelMargin - 0.5f * kPanelSize.x, kPanelY};
}

// One row of kScreens. The rows are filled by position, so a new or moved field has to change in
// all of them. Within a row, options and names are both indexed by level, starting at 0.
struct CategoryScreen {
    GarageCategory category;
    const char* panel;   ///< object name under "UI Root"
    const char* handle;  ///< object name under "UI Root/Background"
    const char* icon;
    const char* hint;
    // The handle on the main screen gets open; the OK button of the panel gets ok.
    Handler open, ok;
    std::array<Handler, kGarageLevels> options;
    std::array<const char*, kGarageLevels> names;
};

// The order of the rows sets the handles' order from top to bottom and the order in which the keys
// reach them. Each row carries its own category, so prices, titles and values do not depend on its
// place in the table.
const std::array<CategoryScreen, kGarageCategories> kScreens{{
    {GarageCategory::Speed,
     "Options_TopSpeed",
     "Button_HandleTopSpeed",
     "icon_speed",
     "A faster engine and longer gears",
     &Garage::Clicked_GetSpeedOptions,
     &Garage::Clicked_Ok_TopSpeed,
     {&Garage::Clicked_Speed_0, &Garage::Clicked_Speed_1, &Garage::Clicked_Speed_2, &Garage::Clicked_Speed_3},
     {"STOCK", "STREET", "SPORT", "RACE"}},
    {GarageCategory::Texture,
     "Options_Textures",
     "Button_HandleTexture",
     "icon_paint",
     "A new coat for the taxi",
     &Garage::Clicked_GetTextureOptions,
     &Garage::Clicked_Ok_Texture,
     {&Garage::Clicked_Texture_0, &Garage::Clicked_Texture_1, &Garage::Clicked_Texture_2, &Garage::Clicked_Texture_3},
     {"YELLOW CAB", "CITY WHITE", "PARK GREEN", "FIRE RED"}},
    {GarageCategory::Steer,
     "Options_Steer",
     "Button_HandleSteer",
     "icon_steer",
     "Sharper turns, steadier at speed",
     &Garage::Clicked_GetSteerOptions,
     &Garage::Clicked_Ok_Steer,
     {&Garage::Clicked_Steer_0, &Garage::Clicked_Steer_1, &Garage::Clicked_Steer_2, &Garage::Clicked_Steer_3},
     {"STOCK", "QUICK", "AGILE", "PRECISE"}},
    {GarageCategory::Repair,
     "Options_Repair",
     "Button_HandleRepair",
     "icon_repair",
     "Tougher in crashes, mended after rounds",
     &Garage::Clicked_GetRepairOptions,
     &Garage::Clicked_Ok_Repair,
     {&Garage::Clicked_Repair_0, &Garage::Clicked_Repair_1, &Garage::Clicked_Repair_2, &Garage::Clicked_Repair_3},
     {"BASIC", "CHECK-UP", "SERVICE", "OVERHAUL"}},
    {GarageCategory::Tyre,
     "Options_Tyre",
     "Button_HandleTyre",
     "icon_tyre",
     "Fresh rims and rubber",
     &Garage::Clicked_GetTyreOptions,
     &Garage::Clicked_Ok_Tyre,
     {&Garage::Clicked_Tyre_0, &Garage::Clicked_Tyre_1, &Garage::Clicked_Tyre_2, &Garage::Clicked_Tyre_3},
     {"STANDARD", "CHROME", "SPORT", "GOLD"}},
}};

// What a level gives, in the card's large and small lines.
std::array<std::string, 2> levelValue(GarageCategory category, int level) {
    // The casts to int drop the fraction: a top speed of 87.9 would read "87 MPH".
    switch (category) {
        case GarageCategory::Speed:
            return {std::to_string(static_cast<int>(garageTopSpeed(level))) + " MPH", "top speed"};
        case GarageCategory::Steer: {
            const SteerLock lock = garageSteerLock(level);
            // The two escaped bytes are the degree sign in UTF-8. The space after them also ends
            // the escape, because a hex escape takes in every hex digit that follows it.
            return {std::to_string(static_cast<int>(lock.max)) + "\xc2\xb0 lock",
                    std::to_string(static_cast<int>(lock.min)) + "\xc2\xb0 at top speed"};
        }
        case GarageCategory::Repair: {
            const RepairLevel& r = TaxiHealth::repairLevel(level);
            // Rounded, not cut, since a share such as 0.7 has no exact float and could otherwise
            // drop to 69. A damageTaken of 0.85 gives 85 and the text "-15% damage"; 1 gives 100
            // and "Stock body". The minus sign is written by hand, so the share is expected to be
            // at most 1.
            const int taken = static_cast<int>(std::lround(r.damageTaken * 100));
            return {taken == 100 ? std::string("Stock body") : "-" + std::to_string(100 - taken) + "% damage",
                    r.mendPerRound >= TaxiHealth::kFullHealth
                        ? std::string("mends all each round")
                        : "mends " + std::to_string(r.mendPerRound) + "% a round"};
        }
        // These two are looks without figures: buildOptionCard draws a swatch for them and does
        // not call this function. Naming them here, with no default, lets a compiler warn when a
        // new category is left out.
        case GarageCategory::Texture:
        case GarageCategory::Tyre:
            break;
    }
    return {"", ""};
}

// The keys are pairs of time and value. Both directions take 0.3, and the names given by
// buildOptionPanel are what the clips are found by.
AnimationClip slideClip(const char* name, bool in) {
    AnimationClip c;
    c.name = name;
    c.x = in ? AnimationCurve{{0, kPanelAway}, {0.3f, 0}} : AnimationCurve{{0, 0}, {0.3f, kPanelAway}};
    // Coming in, the panel is fully opaque at 0.2, before it stops moving at 0.3; going out, it
    // fades over the whole slide.
    c.alpha = in ? AnimationCurve{{0, 0}, {0.2f, 1}} : AnimationCurve{{0, 1}, {0.3f, 0}};
    return c;
}

// ---- the main screen ----------------------------------------------------------

void buildHandle(UiBuilder& ui, GameObject& background, const CategoryScreen& s, int index) {
    Sprite& face = ui.sprite(s.handle, background, "panel", Vec2(0), {340, 84}, colors::kWhite, true);
    GameObject& h = face.gameObject();
    // The handles step down by 92: the first is at -166 and the fifth at -166 - 4 * 92 = -534. At
    // a height of 84 this leaves a gap of 8 between neighbours. The anchor places the handle, so
    // the sprite itself was built at zero.
    h.addComponent<UiAnchor>(AnchorSide::TopLeft, Vec2(200, -166 - 92.0f * static_cast<float>(index)));
    ui.bind(ui.makeButton(h).onClick, s.open);
    ui.sprite("Icon", h, s.icon, {-124, 0}, {68, 68});
    ui.label("Title", h, garageCategory(s.category).title, {40, 16}, {230, 34}, 26, kPanelText, true, TextAlign::Left);
    GameObject& value = ui.node("CurrentValue", h, {40, -18}, {230, 28});
    ui.sprite("Back", value, "meter_back", Vec2(0), {230, 28});
    Sprite& meter = ui.sprite("Meter", value, "meter_fill", Vec2(0), {230, 28});
    // A filled sprite is cut off at its fill amount and not squeezed, so the steps drawn in the
    // meter keep their width.
    meter.setType(SpriteType::Filled);
    meter.setFillDirection(FillDirection::Horizontal);
    // A quarter is one step of the four-step meter, the starting look.
    meter.setFillAmount(0.25f);
}

void buildBackground(UiBuilder& ui, GameObject& root) {
    // The name is part of the path to the handles and to DRIVE; wireGarageKeys looks it up too.
    GameObject& background = ui.node("Background", root);
    GameObject& title = ui.anchored("Title", background, AnchorSide::TopLeft, {200, -58});
    ui.label("Label", title, "GARAGE", {0, 8}, {340, 60}, 50, kTitle, true, TextAlign::Left)
        .setEffect(TextEffect::Outline, rgb(0x000000, 0.8f));
    ui.label("Hint", title, "Upgrade your taxi, then drive", {0, -40}, {340, 30}, 22, kHint, false, TextAlign::Left);

    Sprite& money = ui.sprite("Money", background, "panel", Vec2(0), {230, 64}, colors::kWhite, true);
    money.gameObject().addComponent<UiAnchor>(AnchorSide::TopRight, Vec2(-135, -50));
    ui.sprite("Icon", money.gameObject(), "coin", {-80, 0}, {44, 44});
    ui.label("Label", money.gameObject(), "0", {22, 0}, {160, 56}, 34, rgb(0xfff3b0), true);

    for (int i = 0; i < kGarageCategories; ++i) buildHandle(ui, background, kScreens[static_cast<std::size_t>(i)], i);

    Button& exit =
        ui.textButton("Button_Exit", background, "DRIVE", Vec2(0), {280, 84}, kButtonGreen, &Garage::Clicked_Exit);
    exit.gameObject().addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-170, 62));

    // When the rounds are played: day, dusk, night or by the clock.
    Button& time = ui.captionButton("Button_TimeOfDay", background, "TIME: DAY", Vec2(0), {280, 64}, kButtonBlue);
    // This button reaches from 118 to 182 above the bottom edge and DRIVE from 20 to 104, so 14
    // units stay free between them.
    time.gameObject().addComponent<UiAnchor>(AnchorSide::BottomRight, Vec2(-170, 150));
    // The click belongs to a component of the button itself and not to the garage, so it is added
    // by hand instead of through a garage handler. The callback keeps a Ref and tests it, so a
    // click does nothing once the component is gone.
    Ref<TimeOfDayButton> choice = &time.gameObject().addComponent<TimeOfDayButton>();
    time.onClick.add([choice] {
        if (TimeOfDayButton* c = choice.get()) c->Clicked();
    });
}

// ---- the option panels -----------------------------------------------------------

void buildOptionCard(UiBuilder& ui, GameObject& panel, const CategoryScreen& s, int level) {
    const Vec2 size{210, 158};
    // Two columns and two rows: levels 0 and 1 on top, 2 and 3 below, even levels on the left. The
    // gaps are 224 - 210 = 14 across and 166 - 158 = 8 down. The grid holds four cards; a level 4
    // would land on the place of level 2.
    const Vec2 at{level % 2 == 0 ? -112.0f : 112.0f, level < 2 ? 78.0f : -88.0f};
    // The names count from 1 while levels count from 0, so level 0 is "Button_Option_1".
    // wireGarageKeys relies on the same shift.
    Sprite& card =
        ui.sprite("Button_Option_" + std::to_string(level + 1), panel, "garage_card", at, size, colors::kWhite, true);
    GameObject& c = card.gameObject();
    ui.bind(ui.makeButton(c).onClick, s.options[static_cast<std::size_t>(level)]);
    // The space before FREE is needed: F is a hex digit and would otherwise be read as part of the
    // escape for the middle dot. The temporary string for the other levels lives until the label
    // call has returned.
    ui.label("Level", c, level == 0 ? "LEVEL 0 \xc2\xb7 FREE" : ("LEVEL " + std::to_string(level)).c_str(), {0, 60},
             {196, 24}, 17, kHint, true);
    ui.label("Name", c, s.names[static_cast<std::size_t>(level)], {0, 34}, {196, 30}, 22, kPanelText, true);
    if (s.category == GarageCategory::Texture || s.category == GarageCategory::Tyre) {
        GameObject& swatch = ui.rt().createObject("Swatch", &c);
        swatch.transform().setLocalPosition({0, -12, 0});
        auto& picture = swatch.addComponent<TextureWidget>();
        // Paint and tyres share the same pictures: level 2 of either one loads "Texture/car_3",
        // and only the part cut out below differs.
        picture.setTexture(ui.rt().resources().load<Texture>("Texture/car_" + std::to_string(level + 1)));
        // The paint half of the texture, or the wheel square of its lower half.
        const bool paint = s.category == GarageCategory::Texture;
        // The rectangles are x, y, width and height in shares of the texture. Paint takes 0.04 to
        // 0.46, a little inside its half; tyres take 0.5 to 1.
        picture.setSize(paint ? Vec2(150, 50) : Vec2(58, 58));
        picture.setUvRect(paint ? Rect{0, 0.04f, 1, 0.42f} : Rect{0, 0.5f, 1, 0.5f});
    } else {
        // Held in a local so that both strings outlive the label calls that read them.
        const auto value = levelValue(s.category, level);
        ui.label("Value", c, value[0].c_str(), {0, -4}, {196, 34}, 28, kTitle, true);
        ui.label("Detail", c, value[1].c_str(), {0, -32}, {196, 22}, 16, kHint);
    }
    // The card's foot has three layers in one place. OWNED lies at the bottom; the strip of the
    // locked overlay or of the selected one is built later and covers it. With both overlays off,
    // OWNED shows, so it needs no switching of its own.
    ui.label("Owned", c, "OWNED", {0, -62}, {196, 24}, 18, rgb(0x7dff9a), true);

    // All that belongs to the locked state hangs under this node, so one setActive call shows or
    // hides the whole of it.
    GameObject& locked = ui.node("IsLocked", c, Vec2(0), size);
    ui.sprite("Strip", locked, "button", {0, -60}, {200, 34}, rgb(0x0d131b), true);
    ui.sprite("Lock", locked, "lock", {84, 58}, {42, 42});
    ui.sprite("Coin", locked, "coin", {-46, -60}, {28, 28});
    const std::string price = std::to_string(garagePrice(s.category, level));
    ui.label("Price", locked, price.c_str(), {22, -60}, {104, 30}, 22, rgb(0xfff3b0), true, TextAlign::Left);
    if (level == 0) locked.setActive(false);  // owned from the start

    GameObject& selected = ui.node("IsSelected", c, Vec2(0), size);
    // Ten units larger than the card, so the frame stands out by 5 on each side.
    ui.sprite("Frame", selected, "frame", Vec2(0), size + Vec2(10), colors::kWhite, true);
    ui.sprite("Strip", selected, "button", {0, -60}, {200, 34}, rgb(0xffc928), true);
    ui.label("InUse", selected, "IN USE", {0, -60}, {196, 28}, 20, rgb(0x20242b), true).setEffect(TextEffect::None);
    // The tick takes the same corner as the lock, as a card is meant to show one of the two at a
    // time.
    ui.sprite("Tick", selected, "tick", {84, 58}, {38, 38});
    selected.setActive(false);
}

void buildOptionPanel(UiBuilder& ui, GameObject& root, const CategoryScreen& s) {
    // The root's UiRoot is dereferenced without a test, so it has to be on the root before any
    // panel is built.
    Sprite& box = ui.sprite(s.panel, root, "panel", panelPosition(ui.rt(), *root.getComponent<UiRoot>()), kPanelSize,
                            colors::kWhite, true);
    GameObject& panel = box.gameObject();
    ui.sprite("Icon", panel, s.icon, {-188, 206}, {64, 64});
    ui.label("Title", panel, garageCategory(s.category).title, {30, 218}, {360, 40}, 32, kTitle, true, TextAlign::Left);
    std::string hint = s.hint;
    // The repair panel shows the taxi's health in place of the row's hint. The number is read
    // here, once, and the label keeps that text unless something else sets it.
    if (s.category == GarageCategory::Repair)
        hint = "Your taxi's health: " + std::to_string(Controller_StaticValues::totalCarHealth) + "%";
    ui.label("Hint", panel, hint.c_str(), {30, 188}, {360, 26}, 18, kHint, false, TextAlign::Left);
    for (int level = 0; level < kGarageLevels; ++level) buildOptionCard(ui, panel, s, level);
    ui.textButton("Button_Ok", panel, "OK", {0, -210}, {220, 64}, kButtonBlue, s.ok);
    auto& animation = panel.addComponent<Animation>();
    animation.addClip(slideClip("Options_In", true));
    animation.addClip(slideClip("Options_Out", false));
    // Jumps to the end of the closing clip, so the panel starts off to the right and transparent
    // while its object stays active. The clip is fetched by name and dereferenced, so it has to be
    // added first and under the same name.
    animation.sample("Options_Out", animation.clip("Options_Out")->length());
}

// ---- the buy prompt -----------------------------------------------------------------

void buildBuyPrompt(UiBuilder& ui, GameObject& root) {
    GameObject& prompt = ui.node("Prompt_Buy", root);
    ui.dim(prompt, true);
    ui.sprite("Background", prompt, "panel_solid", Vec2(0), {580, 340}, colors::kWhite, true);
    GameObject& b = prompt;
    ui.label("Title", b, "BUY THIS UPGRADE?", {0, 124}, {540, 50}, 36, kTitle, true);
    // The names are object names for lookup and the captions are what the player reads. Both
    // amounts start as "0".
    const struct {
        const char* name;
        const char* caption;
        float y;
    } kRows[] = {{"itemCost", "Price", 54}, {"inAccount", "Your money", 4}};
    for (const auto& row : kRows) {
        GameObject& r = ui.node(row.name, b, {0, row.y}, {440, 44});
        ui.label("Caption", r, row.caption, {-90, 0}, {240, 40}, 26, kHint, false, TextAlign::Left);
        ui.sprite("Coin", r, "coin", {90, 0}, {34, 34});
        ui.label("Label", r, "0", {170, 0}, {130, 40}, 30, rgb(0xfff3b0), true, TextAlign::Left);
    }
    ui.label("Note", b, "Bought levels are yours to choose at any time.", {0, -40}, {540, 28}, 18, kHint);
    // Same place as the note above, so one of the two lines should show at a time; BuyPromptLook
    // is given both.
    ui.label("Short", b, "Not enough money yet: deliver more fares.", {0, -40}, {540, 28}, 20, rgb(0xff7a6b), true);
    Button& buy = ui.textButton("Button_Buy", b, "BUY", {-130, -112}, {220, 70}, kButtonGreen, &Garage::Clicked_Buy);
    ui.textButton("Button_Cancel", b, "CANCEL", {130, -112}, {220, 70}, kButtonGrey, &Garage::Clicked_Cancel);
    // BUY dims, and the short line says what is missing, while the money is short.
    auto& look = prompt.addComponent<BuyPromptLook>();
    // Found on the root, where buildGarageUi put the controller before it built the screens.
    look.garage = root.getComponent<Garage>();
    look.buy = buy.gameObject().getComponent<Sprite>();
    // Dereferenced at once: the child name must stay the one textButton gives its label, or
    // building the scene fails here.
    look.buyCaption = buy.gameObject().findChild("Caption")->getComponent<Label>();
    look.shortLine = b.findChild("Short")->getComponent<Label>();
    look.note = b.findChild("Note");
    // The bright colours repeat those BUY was built with, so the undimmed button looks like the
    // other text buttons.
    look.brightSlab = kButtonGreen;
    look.dimSlab = rgb(0x3a4250);
    look.brightCaption = kPanelText;
    look.dimCaption = rgb(0x8a94a6);
}

// ---- keys ----------------------------------------------------------------------------

Button* buttonAt(GameObject& parent, const std::string& path) {
    // A wrong path, or an object without a button, gives null instead of a crash, so a misspelt
    // name shows up as a key that does nothing.
    GameObject* o = parent.findChild(path);
    return o ? o->getComponent<Button>() : nullptr;
}

// Enter presses DRIVE on the main screen, OK on a panel and BUY in the prompt;
// the arrows and Tab move along the buttons. The garage itself hands the keys
// to the main screen or the open panel, and answers Escape.
void wireGarageKeys(GameObject& root) {
    GameObject& background = *root.findChild("Background");
    // The lists are the focus order, the buttons for Enter and those for Escape. Escape stays
    // empty on each of these navigators because the garage answers it.
    MenuNavigator& main = navigate(background, {}, {buttonAt(background, "Button_Exit")}, {});
    // Focus runs down the handles in table order and ends at DRIVE.
    for (const CategoryScreen& s : kScreens) main.buttons.emplace_back(buttonAt(background, s.handle));
    main.buttons.emplace_back(buttonAt(background, "Button_Exit"));
    GameObject& prompt = *root.findChild("Prompt_Buy");
    navigate(prompt, {buttonAt(prompt, "Button_Buy"), buttonAt(prompt, "Button_Cancel")},
             {buttonAt(prompt, "Button_Buy")}, {});
    // The prompt can lie over the main screen and over a panel, so it is entered as a cover for
    // both; otherwise the keys could reach buttons beneath it.
    main.coveredBy.emplace_back(&prompt);
    for (const CategoryScreen& s : kScreens) {
        GameObject& panel = *root.findChild(s.panel);
        MenuNavigator& keys = navigate(panel, {}, {buttonAt(panel, "Button_Ok")}, {});
        // Counts from 1 to match the card names, not the levels.
        for (int level = 1; level <= kGarageLevels; ++level)
            keys.buttons.emplace_back(buttonAt(panel, "Button_Option_" + std::to_string(level)));
        keys.buttons.emplace_back(buttonAt(panel, "Button_Ok"));
        keys.coveredBy.emplace_back(&prompt);
        keys.setEnabled(false);  // a panel answers while it is open
    }
}

}  // namespace

GameObject& buildGarageUi(Runtime& rt) {
    GameObject& root = rt.createObject("UI Root");
    // panelPosition asks this component for the UI size, so the reference width is set before any
    // panel is placed.
    root.addComponent<UiRoot>(UiRoot::kDefaultReferenceHeight).setReferenceWidth(kReferenceWidth);
    // Added before the screens, because the builder binds their buttons to this very object.
    Garage& garage = root.addComponent<Garage>();
    const UiSystem* system = rt.service<UiSystem>();
    // The UI system or its font may be absent; the atlas then gets a null font. The raw pointer is
    // borrowed for this call.
    UiBuilder ui(rt, garageAtlas(system && system->font() ? system->font().get() : nullptr), &garage);
    // Later siblings draw on top: the panels over the main screen, the prompt over all.
    buildBackground(ui, root);
    for (const CategoryScreen& s : kScreens) buildOptionPanel(ui, root, s);
    buildBuyPrompt(ui, root);
    // Comes last, since it looks up the background, the panels and the prompt by name and
    // dereferences what it finds.
    wireGarageKeys(root);
    return root;
}

}  // namespace taxi
