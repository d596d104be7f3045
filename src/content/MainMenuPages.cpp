// The main menu's pages: about, achievements with their sixteen badges, the
// nine licence pages, help, loading and the privacy policy prompt.
#include <array>
#include <string>

#include "content/MainMenuScene.h"
#include "content/PrivacyPrompt.h"
#include "menus/AchieLadders.h"
#include "menus/Controller_MainMenu.h"
#include "menus/Controller_RotateTyre.h"
#include "menus/LicenceLadder.h"
#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"

namespace taxi {

namespace {

using Menu = Controller_MainMenu;

// A page: veil, card, title and a back button under the card. Its content
// goes right under the page object, where the menu looks it up.
GameObject& page(MainMenuUi& m, const char* name, const char* title, const Vec2& size, void (Menu::*back)()) {
    ScreenParts& ui = m.screen.ui;
    GameObject& p = ui.node(name, m.screen.root);
    // The veil goes in before the card, so it lies behind the card and dims what is below the
    // page.
    ui.dim(p);
    GameObject& card = ui.sprite("Card", p, "panel", Vec2(0), size, colors::kWhite, true).gameObject();
    card.addComponent<TouchCollider>();
    // Title and button follow the card's height. For a height of 500 the title sits at 250 - 42 =
    // 208 and the button at 48 - 250 = -202, which leaves 16 units between the button and the
    // card's lower edge.
    ui.label("Title", p, title, {0, size.y * 0.5f - 42}, {size.x - 40, 56}, 40, screenColors::kTitle, true);
    Button& b = menuButton(ui, "Button_Back", p, "BACK", {0, 48 - size.y * 0.5f}, {240, 64}, screenColors::kButtonGrey,
                           callOn(m.menu, back));
    // Enter goes back; Escape is the menu's own back key.
    navigate(p, {&b}, {&b}, {});
    // The page is returned active; the caller fills it and then hides it.
    return p;
}

// Puts a page's button in its focus order, ahead of the back button.
void focusFirst(GameObject& page, Button& b) {
    // Works on objects made by page(), which gives them the navigator and puts the back button in
    // its list. Without these the pointer would be null or the list empty.
    auto& order = page.getComponent<MenuNavigator>()->buttons;
    // Inserting before the last entry keeps the order of the calls: adding prev and then next to
    // [back] gives [prev, next, back].
    order.insert(order.end() - 1, Ref<Button>(&b));
}

Label& text(MainMenuUi& m, GameObject& parent, const char* body, const Vec2& at, const Vec2& size, float fontSize) {
    Label& l =
        m.screen.ui.label("Text", parent, body, at, size, fontSize, screenColors::kPanelText, false, TextAlign::Left);
    // Wrapped and set from the top, so a text of any length starts at the upper edge of its box.
    l.setWrap(true);
    l.setVerticalAlignment(TextVAlign::Top);
    return l;
}

// The names, colours and icons are read with one index, which is also cast to AchieLadder. An
// entry moved in one list has to move in the others and agree with that enum.
constexpr std::array<const char*, 4> kLadderNames = {"DISTANCE", "CRASHES", "DELIVERIES", "ENGINES"};
const std::array<Color, 4> kLadderColours = {rgb(0x1e88e5), rgb(0xd8403a), rgb(0x2fa84f), rgb(0xf2a900)};
constexpr std::array<const char*, 4> kLadderIcons = {"arrow_right", "star", "coin", "Achivement"};

// The pieces are joined without anything between them, so a line that continues a sentence needs
// its own space at the end. The double line breaks separate the paragraphs.
constexpr const char* kHelp =
    "PLAY takes you to the garage: spend your money on top speed, paint, steering, repairs and tyres, "
    "then drive into the city.\n\n"
    "In the round, stop inside a yellow pick-up point to take a customer on board and stop inside the "
    "green drop point to deliver. Each delivery pays money and score and adds seconds to the clock; the "
    "round ends when the clock runs out.\n\n"
    "Steer by tilting the phone or with the arrow buttons; hold the pedals to drive and brake. On a "
    "keyboard: W/S or Up/Down drive and brake, A/D or Left/Right steer, Space is the hand brake.\n\n"
    "Driving far, crashing into traffic, delivering and buying engines unlock achievements, and "
    "achievements earn better driving licences with better fares. Come back every day for a bonus.";

}  // namespace

void buildAboutMenu(MainMenuUi& m) {
    GameObject& p = page(m, "AboutMenu", "ABOUT CITY TAXI", {760, 500}, &Menu::Clicked_Back_AboutMenu);
    GameObject& card = p;
    // The host may be missing, and either of its answers may have failed, so each part is tested
    // and added on its own. With a version of "1.2" and no package name the line reads "City Taxi
    // 1.2".
    const Host* host = m.screen.rt.service<Host>();
    std::string version = "City Taxi";
    if (host && host->versionName().ok()) version += " " + host->versionName().value();
    if (host && host->packageName().ok()) version += "  (" + host->packageName().value() + ")";
    m.screen.ui.label("Version", card, version.c_str(), {0, 150}, {700, 34}, 24, screenColors::kHint);
    text(m, card,
         "A city full of people in a hurry, and you are their taxi. Made with care by a small team: "
         "game code, physics, art and sound are all built into the game itself.\n\n"
         "Thank you for playing. If you enjoy the ride, rate the game and tell a friend.",
         {0, -20}, {680, 220}, 24);
    p.setActive(false);
}

void buildAchievementMenu(MainMenuUi& m) {
    ScreenParts& ui = m.screen.ui;
    GameObject& p = page(m, "Achievment", "ACHIEVEMENTS", {1000, 660}, &Menu::Clicked_Back_AchieMenu);
    GameObject& card = p;
    for (int ladder = 0; ladder < 4; ++ladder) {
        // Rows at 190, 100, 10 and -80. The lowest badges end at -121, just above the detail
        // strip, whose top edge is at -134.
        const float y = 190 - 90.0f * static_cast<float>(ladder);
        ui.label("Ladder", card, kLadderNames[static_cast<std::size_t>(ladder)], {-280, y}, {220, 40}, 24,
                 screenColors::kHint, true, TextAlign::Left);
        for (int step = 1; step <= kAchieSteps; ++step) {
            // One number stands for ladder and step together. It goes into the object's name and
            // into the click, so both mean the same badge.
            const int n = achieBadgeNumber(static_cast<AchieLadder>(ladder), step);
            const Vec2 at(-40.0f + 130.0f * static_cast<float>(step - 1), y);
            GameObject& badge = ui.sprite(kAchieBadgePrefix + std::to_string(n), card, "circle", at, {82, 82},
                                          kLadderColours[static_cast<std::size_t>(ladder)])
                                    .gameObject();
            ui.sprite("Rim", badge, "ring", Vec2(0), {82, 82});
            m.screen.art.sprite("Icon", badge, kLadderIcons[static_cast<std::size_t>(ladder)], {0, 4}, {44, 44});
            ui.label("Step", badge, std::to_string(step).c_str(), {26, -24}, {30, 30}, 22, colors::kWhite, true);
            // Built after the icon and the step number, so it covers them, and slightly wider than
            // the badge, so it covers the rim too. At an opacity of 0.82 the ladder's colour still
            // shows faintly. It is left active: a badge starts out locked.
            GameObject& lock =
                ui.sprite(kAchieLockName, badge, "circle", Vec2(0), {84, 84}, rgb(0x10131a, 0.82f)).gameObject();
            m.screen.art.sprite("Lock", lock, "lock", Vec2(0), {44, 44});
            Ref<Menu> menu = m.menu;
            Button& b = ui.makeButton(badge);
            // The handler needs the badge number, so a lambda carries it, copied because n ends
            // with this pass of the loop. The Ref is tested in case the menu is gone by the time
            // of the click.
            b.onClick.add([menu, n] {
                if (Menu* c = menu.get()) c->Clicked_Achieve(n);
            });
            // Badges enter the focus order row by row from the left, with the back button kept at
            // the end.
            focusFirst(p, b);
        }
    }
    Sprite& strip = ui.sprite("DetailStrip", card, "panel", {0, -165}, {900, 62}, rgb(0x9fb4ff), true);
    (void)strip;
    // Empty at first, and built after the strip so that its text lies on top.
    ui.label("Detail", card, "", {0, -165}, {880, 50}, 25, rgb(0xfff3b0), true);
    p.setActive(false);
}

void buildLicenceMenu(MainMenuUi& m) {
    ScreenParts& ui = m.screen.ui;
    GameObject& p = page(m, "LicenseMenu", "DRIVING LICENCES", {900, 620}, &Menu::Clicked_Back_LiceMenu);
    GameObject& card = p;
    // All nine licences are built in the same place and left active, so it takes later switching
    // to show one of them alone.
    for (int n = 1; n <= 9; ++n) {
        GameObject& lic = ui.node("Lic_" + std::to_string(n), card, {0, 14}, {620, 360});
        ui.sprite("Paper", lic, "button", Vec2(0), {620, 360}, rgb(0xf3ead2), true);
        ui.sprite("Band", lic, "button", {0, 140}, {620, 70}, rgb(0x2f7de1), true);
        ui.label("Header", lic, "CITY TAXI DRIVING LICENCE", {0, 140}, {600, 50}, 28, colors::kWhite, true);
        m.screen.art.sprite("Photo", lic, ("character_" + std::to_string(n)).c_str(), {-190, -10}, {150, 150});
        // Adding to 'A' gives an int, so the sum is cast back to a character: 1 becomes "CLASS A"
        // and 9 "CLASS I".
        const std::string cls = std::string("CLASS ") + static_cast<char>('A' + n - 1);
        ui.label("Class", lic, cls.c_str(), {90, 40}, {340, 60}, 44, rgb(0x23324f), true, TextAlign::Left)
            .setEffect(TextEffect::None);
        const std::string number = "Licence " + std::to_string(n) + " of 9";
        ui.label("Number", lic, number.c_str(), {90, -20}, {340, 40}, 26, rgb(0x4a5670), false, TextAlign::Left)
            .setEffect(TextEffect::None);
        ui.label("Fare", lic, "Fare class and better customers", {90, -64}, {340, 36}, 20, rgb(0x4a5670), false,
                 TextAlign::Left)
            .setEffect(TextEffect::None);
        // The cover is the licence's last child and reaches 2 units past the paper on each side,
        // so it hides all of it. Its text and lock are its own children and go away with it when
        // it is switched off.
        GameObject& cover =
            ui.sprite("Background", lic, "veil", Vec2(0), {624, 364}, colors::kWhite, true).gameObject();
        // Solid: the licence under it does not read through; the cover names it.
        ui.sprite("Panel", cover, "panel_solid", Vec2(0), {624, 364}, colors::kWhite, true);
        // The escaped bytes are a middle dot in UTF-8; the third cover reads "LICENCE 3 OF 9 ·
        // CLASS C".
        const std::string which = "LICENCE " + std::to_string(n) + " OF 9 \xc2\xb7 " + cls;
        ui.label("Which", cover, which.c_str(), {0, 104}, {560, 34}, 22, screenColors::kHint, true);
        m.screen.art.sprite("Lock", cover, "lock", {0, 36}, {80, 80});
        ui.label("Locked", cover, "NOT YET EARNED", {0, -34}, {560, 50}, 36, screenColors::kTitle, true);
        ui.label("Needs", cover, licenceNeedsText(n).c_str(), {0, -88}, {560, 40}, 24);
    }
    // The arrows stand beside the licence: its edge is at 310, and a button at 390 begins at 348.
    Button& prev = ui.iconButton("Button_PrevLicence", card, "arrow_left", {-390, 14}, {84, 84});
    prev.onClick.add(callOn(m.menu, &Menu::Clicked_PrevLicence));
    Button& next = ui.iconButton("Button_NextLicence", card, "arrow_right", {390, 14}, {84, 84});
    next.onClick.add(callOn(m.menu, &Menu::Clicked_NextLicence));
    // Called in this order, so focus goes from previous to next and then to back.
    focusFirst(p, prev);
    focusFirst(p, next);
    p.setActive(false);
}

void buildHelpMenu(MainMenuUi& m) {
    GameObject& p = page(m, "HelpMenu", "HOW TO PLAY", {960, 620}, &Menu::Clicked_Back_HelpMenu);
    // The box runs from 190 down to -230, exactly the top edge of the back button on a card 620
    // high. A longer text or a larger font needs a taller card.
    text(m, p, kHelp, {0, -20}, {880, 420}, 24);
    p.setActive(false);
}

void buildLoadingMenu(MainMenuUi& m) {
    ScreenParts& ui = m.screen.ui;
    // Made without page(), so it has no card, no back button and no navigator: the player cannot
    // leave it from here.
    GameObject& p = ui.node("LoadingMenu", m.screen.root);
    ui.dim(p);
    GameObject& tyre = ui.node("Tyre", p, {0, 40});
    ui.sprite("Rim", tyre, "circle", Vec2(0), {120, 120}, rgb(0x1e1e22));
    ui.sprite("Hub", tyre, "circle", Vec2(0), {60, 60}, rgb(0xc9ced6));
    // The two circles look the same at any angle; the bar is what makes the turning visible.
    ui.sprite("Spoke", tyre, "bar", Vec2(0), {14, 88}, rgb(0x5d6b7e));
    // Sits on the node that holds the three sprites, so they turn as one.
    tyre.addComponent<Controller_RotateTyre>();
    ui.label("Label", p, "LOADING THE GARAGE...", {0, -70}, {700, 60}, 40, screenColors::kTitle, true);
    p.setActive(false);
}

void buildMenuPrivacyPrompt(MainMenuUi& m) {
    // The shared builder makes the prompt and its card; the menu adds a back button of its own. At
    // -252 it keeps page()'s rule for a card 600 high: 48 - 300.
    const PrivacyPromptParts parts = buildPrivacyPrompt(m.screen.ui, m.screen.root, "privacy_policy_prompt", 600);
    Button& back = menuButton(m.screen.ui, "Button_Back", parts.card, "BACK", {0, -252}, {240, 66},
                              screenColors::kButtonGrey, callOn(m.menu, &Menu::OnprivacyBackClick));
    // As on the other pages, Enter goes back and the Escape list stays empty.
    navigate(parts.prompt, {&back}, {&back}, {});
    parts.prompt.setActive(false);
}

}  // namespace taxi
