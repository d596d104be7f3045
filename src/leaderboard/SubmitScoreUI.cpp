/*
 * Fills the score submission screen and sends one score from it. start() gathers the scene's
 * objects, the stored name and icon, and the current high score into text fields, and the button
 * handlers then work on those fields. A submit copies them into a ScoreSubmission, builds
 * score_Postdata from that and starts submitscore(), which waits for the request and writes its
 * outcome to the notice. The handlers need start() to have run first, since it is what finds the
 * objects.
 */
#include "leaderboard/SubmitScoreUI.h"

#include <charconv>

#include "common/Log.h"
#include "leaderboard/EntryDate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/web/DeviceInfo.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

// An empty handle is passed over here and in the helpers below, so an object the scene lacks costs
// only its own part of the screen.
void setActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void setActive(const Ref<Label>& l, bool on) {
    if (Label* label = l.get()) label->gameObject().setActive(on);
}

void setText(const Ref<Label>& l, std::string_view text) {
    if (Label* label = l.get()) label->setText(text);
}

Label* labelOf(Runtime& rt, const char* name) {
    GameObject* o = rt.find(name);
    return o ? o->getComponent<Label>() : nullptr;
}

// The stored icon as its canonical text "1".."10"; empty when none is stored
// or the stored text is not one of the icons.
std::string storedIcon(const SettingsStore& prefs) {
    if (!prefs.hasKey(SubmitScoreUI::kIconKey)) return {};
    const std::string text = prefs.getString(SubmitScoreUI::kIconKey);
    int icon = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), icon);
    // The whole text must be a number in range: "7a" is refused because parsing stops before the
    // end, and "11" because it is above kIcons. Converting the number back to text turns "07" into
    // "7".
    if (error != std::errc{} || end != text.data() + text.size() || icon < 1 || icon > SubmitScoreUI::kIcons) return {};
    return std::to_string(icon);
}

}  // namespace

// The order of the tests matters: 1500 is above every limit here, so testing 100 first would give
// it two stars instead of five.
int SubmitScoreUI::StarsFor(int highScore) {
    if (highScore > 1000) return 5;
    if (highScore > 500) return 4;
    if (highScore > 200) return 3;
    if (highScore > 100) return 2;
    return 1;
}

void SubmitScoreUI::start() {
    Runtime& rt = runtime();
    if (SettingsStore* prefs = rt.service<SettingsStore>()) {
        if (prefs->hasKey("NameId"))
            NameId = prefs->getString("NameId");
        else
            prefs->setString("NameId", kDefaultName);
        if (prefs->hasKey("ScoreId"))
            ScoreId = prefs->getString("ScoreId");
        else
            prefs->setString("ScoreId", "1000");
    }
    // Comes after the settings block so that the current high score replaces the stored text; the
    // other way round, an old score would be shown and sent.
    ScoreId = std::to_string(Controller_StaticValues::highScore);

    if (const auto* device = rt.service<DeviceInfo>()) DeviceUniqueID = device->deviceUniqueIdentifier();
    NameSprite = rt.find("NameSprite");
    NameText = labelOf(rt, "NameText");
    DefaultNameText = labelOf(rt, "DefaultNameText");
    EditButton = rt.find("EditName");
    Character = rt.find("Character");
    ScoreText = labelOf(rt, "ScoreText");
    SubmitButton = rt.find("SubmitButton");
    NoticeBoardText = labelOf(rt, "NoticeBoardText");
    IconList = rt.find("Icon List");
    Panel_Score = rt.find("Panel - SubmitBoard");
    OkName = rt.find("OkName");

    // The icon a player chose (or sent a score with) before; a new player's is drawn.
    const std::string stored = rt.service<SettingsStore>() ? storedIcon(*rt.service<SettingsStore>()) : "";
    IconId = stored.empty() ? std::to_string(random().range(1, kIcons + 1)) : stored;
    SetCharacter();

    setText(ScoreText, ScoreId);
    setActive(NoticeBoardText, false);
    setActive(OkName, false);
    setText(DefaultNameText, NameId);
    setText(NameText, NameId);
    // With a known name the entry field starts hidden and the name stands as a plain label with
    // its edit button. With the default name the label and the edit button are hidden instead,
    // leaving the field for typing.
    if (NameId != kDefaultName) {
        setActive(NameSprite, false);
    } else {
        setActive(DefaultNameText, false);
        setActive(EditButton, false);
    }
    // Taken from the same high score as ScoreId, so the stars sent agree with the score sent.
    StarId = std::to_string(StarsFor(Controller_StaticValues::highScore));
}

void SubmitScoreUI::SetCharacter() {
    if (GameObject* c = Character.get())
        if (Sprite* s = c->getComponent<Sprite>()) s->setSpriteName("character_" + IconId);
}

// Takes the part of the button's name between the first underscore and the next one or the end:
// "character_7" and "icon_7_on" both give "7". Without a second underscore the computed length is
// far too large, and substr cuts it to what is left. A name with no underscore changes nothing.
void SubmitScoreUI::character_id(GameObject& button) {
    const std::string& name = button.name();
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos) return;
    IconId = name.substr(cut + 1, name.find('_', cut + 1) - cut - 1);
    SetCharacter();
    StoreIcon();
}

void SubmitScoreUI::StoreIcon() {
    if (SettingsStore* prefs = runtime().service<SettingsStore>()) prefs->setString(kIconKey, IconId);
}

// Swaps the label for the entry field, filled with the current name. Nothing is stored until the
// player submits.
void SubmitScoreUI::editButtonClick() {
    setActive(NameSprite, true);
    setActive(DefaultNameText, false);
    setActive(EditButton, false);
    setText(NameText, NameId);
}

void SubmitScoreUI::submitButtonClick() {
    // The field counts only while it is visible; when it is hidden, NameId keeps the name it
    // already had.
    if (Label* typed = NameText.get(); typed && typed->gameObject().activeInHierarchy()) {
        // An emptied field stands for no name, as its hint says.
        NameId = typed->text().find_first_not_of(' ') == std::string::npos ? kDefaultName : typed->text();
    }
    // Stored before the check below, so a typed name is remembered even when a score of 0 stops
    // the submission.
    if (SettingsStore* prefs = runtime().service<SettingsStore>()) {
        prefs->setString("NameId", NameId);
        prefs->setString("ScoreId", ScoreId);
    }
    log().print("NameId ", NameId);
    if (ScoreId == "0" || NameId == kDefaultName) return;
    // The score goes out with this face: it stays the player's until changed.
    StoreIcon();

    setActive(IconList, false);
    setActive(NameSprite, false);
    setText(DefaultNameText, NameId);
    setActive(DefaultNameText, true);
    setActive(EditButton, false);
    // Hidden before the request starts and not shown again by this class, so a second click cannot
    // start another request on the same form and outcome.
    setActive(SubmitButton, false);
    setText(NoticeBoardText, "Submitting Score...");
    setActive(NoticeBoardText, true);
    setActive(OkName, true);

    ScoreSubmission s;
    s.gameid = ApplicationID;
    s.name = NameId;
    s.score = ScoreId;
    s.iconid = IconId;
    s.star = StarId;
    s.uid = DeviceUniqueID;
    s.date = localDateTimeText(entryNow());
    if (const auto* settings = runtime().service<SettingsStore>())
        s.replay = ScoreService::replayFor(*settings, ScoreId);
    // The form is a member, like W_submit_score, so it outlives this call while the routine is
    // still waiting on the request.
    score_Postdata = ScoreService::score(s);
    startRoutine(submitscore());
}

// The service is a local of the coroutine and so lives across the wait. Response becomes true for
// either outcome, so it means finished rather than accepted; W_submit_score.failed tells the two
// apart.
Routine SubmitScoreUI::submitscore() {
    ScoreService service = ScoreService::from(runtime());
    co_await service.submitscore(score_Postdata, W_submit_score);
    Response = true;
    setText(NoticeBoardText, W_submit_score.failed ? "Please try after sometime..." : "Submit Score Successfully!!!");
}

void SubmitScoreUI::okButtonClick() { runtime().loadScene("Scene_MainMenu"); }

// Leaves without reading the entry field, so a name typed but not submitted is dropped.
void SubmitScoreUI::closeButtonClick() {
    setActive(Panel_Score, false);
    runtime().loadScene("Scene_MainMenu");
}

}  // namespace taxi
