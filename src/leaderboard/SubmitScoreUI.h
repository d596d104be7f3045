// SubmitScoreUI: the score submission screen on "Panel - SubmitBoard". Sends
// the high score under the player's name (remembered as "NameId"), a
// character icon (drawn at random until the player picks one from the icon
// list or submits; then remembered as "IconId") and a star rating
// that follows from the score; reports the outcome and leads back to
// "Scene_MainMenu".
#pragma once

#include <string>

#include "leaderboard/ScoreService.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/web/WebForm.h"

namespace taxi {

class Label;

class SubmitScoreUI : public Component {
public:
    static constexpr const char* kDefaultName = "Enter Name";
    /// Stored settings key of the player's icon, a text "1".."10".
    static constexpr const char* kIconKey = "IconId";
    /// Icons on the list, numbered from 1.
    static constexpr int kIcons = 10;

    std::string ApplicationID = "1093";
    std::string NameId = kDefaultName;
    std::string ScoreId = "1000";
    std::string IconId = "1";
    std::string StarId = "5";
    std::string DeviceUniqueID;
    WebForm score_Postdata;
    /// What the running request ended with.
    SubmissionOutcome W_submit_score;
    bool Response = false;

    ObjectRef NameSprite, EditButton, Character, SubmitButton, IconList, Panel_Score, OkName;
    Ref<Label> NameText, DefaultNameText, ScoreText, NoticeBoardText;

    /// Stars for a high score: above 1000 five, 501..1000 four, 201..500
    /// three, 101..200 two, 100 or less one.
    [[nodiscard]] static int StarsFor(int highScore);

    void editButtonClick();
    /// A button of the icon list; its name ends in "_" and the icon number.
    void character_id(GameObject& button);
    void submitButtonClick();
    void okButtonClick();
    void closeButtonClick();

    void start() override;

private:
    Routine submitscore();
    void SetCharacter();
    void StoreIcon();
};

}  // namespace taxi
