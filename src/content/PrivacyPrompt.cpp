/*
 * Builds a modal card that shows a long text through a shorter scrolling window. The veil, a chain
 * of empty nodes, the card, the scroll view with its text and the scroll bar are nested in that
 * order, and all vertical places are worked out from the card's height. The caller gets back the
 * outer object and the card, on which it puts its own buttons.
 */
#include "content/PrivacyPrompt.h"

#include "content/ScreenBuilder.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"

namespace taxi {

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be visible in this source file alone. The pieces join into one string, and
// a longer text must still fit the 1040 units of the label below.
const char* const kPrivacyPolicyText =
    "City Taxi respects your privacy. This page says what the game keeps and what it sends.\n\n"
    "On your device. The game stores your progress: money, best score, garage upgrades, "
    "achievements, licences and settings such as sound. They never leave the device unless "
    "you send a score.\n\n"
    "Scores. When you submit a score, the game sends the name you type, the character you pick, "
    "the score and an identifier made for this installation to our score service, which shows "
    "them in the public leaderboards.\n\n"
    "Advertising. The game is free because it shows ads. To choose ad networks it sends the "
    "game's version, the device model and the installation identifier to our ad service; the "
    "ad networks receive what they need to show an ad and have privacy policies of their own.\n\n"
    "Other games. The corner of the main menu shows our other games; their pictures come from "
    "our link service, which learns only which game asked.\n\n"
    "Children. The game asks no one for an address, a telephone number or an e-mail, and does "
    "not knowingly collect data about children.\n\n"
    "Questions or a request to delete a submitted score: write to us through the store page "
    "of the game. The full policy is on our web site.";

PrivacyPromptParts buildPrivacyPrompt(ScreenParts& ui, GameObject& parent, const std::string& name, float cardHeight) {
    Runtime& rt = ui.rt();
    GameObject& prompt = ui.node(name, parent);
    ui.dim(prompt, true);
    // The path the menus look the scroll bar up by.
    GameObject& draggable = ui.node("Draggable", prompt);
    GameObject& lag = ui.node("LagPosition", draggable);
    GameObject& tilt = ui.node("DragTilt", lag);
    Sprite& card = ui.sprite("Panel", tilt, "panel_solid", Vec2(0), {900, cardHeight}, colors::kWhite, true);
    card.gameObject().addComponent<TouchCollider>();
    const float top = cardHeight * 0.5f;
    ui.label("Title", card.gameObject(), "PRIVACY POLICY", {0, top - 44}, {860, 56}, 40, screenColors::kTitle, true);

    GameObject& log = rt.createObject("Quest Log", &card.gameObject());
    // The view takes the card's height less 86 units above it for the title and 124 below it for
    // the caller's buttons. With a card of 700 the top is 350, the view is 490 high and centred at
    // 19, so it spans 264 down to -226.
    const float viewHeight = cardHeight - 210;
    log.transform().setLocalPosition({-14, top - 86 - viewHeight * 0.5f, 0});
    ScrollView& view = log.addComponent<ScrollView>();
    view.setSize({800, viewHeight});
    log.addComponent<TouchCollider>();
    Label& text = ui.label("Text", log, kPrivacyPolicyText, Vec2(-14, 0), {760, 1040}, 23);
    text.setWrap(true);
    text.setAlignment(TextAlign::Left);
    text.setVerticalAlignment(TextVAlign::Top);
    // Replaces the position given above so that the label's top edge meets the view's: 520 is half
    // of its 1040 height. For a view of 490 the centre is 245 - 520 = -275, and the rest hangs
    // below, to be scrolled into sight. Change 1040 and 520 together.
    text.gameObject().transform().setLocalPosition({-14, viewHeight * 0.5f - 520, 0});
    GameObject& barObject = rt.createObject("Scroll Bar", &log);
    // Inside the view, whose clipping would hide it beyond its edge.
    barObject.transform().setLocalPosition({388, 0, 0});
    ScrollBar& bar = barObject.addComponent<ScrollBar>();
    // At x = 388 the bar covers 379 to 397, between the text's right edge at 366 and the view's at
    // 400.
    bar.setSize({18, viewHeight});
    bar.setView(&view);
    barObject.addComponent<TouchCollider>();
    return {prompt, card.gameObject()};
}

}  // namespace taxi
