// ScoreUI: the leaderboard screen. Fetches the score list once, makes up to
// ten strips from the template "Prefabs/SetOfOne" under the scroll view and
// shows them as my world ranking (the rows around the player's own entry) or
// the top ten, for today, this week or this month, filtered on the device by
// the entry dates. Leaving goes to "Scene_MainMenu".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "leaderboard/EntryDate.h"
#include "leaderboard/ScoreService.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/web/WebForm.h"

namespace taxi {

class Label;
class Sprite;

class ScoreUI : public Component {
public:
    static constexpr const char* kStripTemplate = "Prefabs/SetOfOne";
    static constexpr int kMaxStrips = 10;

    std::string DeviceUniqueID;
    WebForm score_Getdata;
    /// What the running request ended with.
    ScoreListOutcome W_get_score;
    std::vector<std::string> DataLine;
    std::vector<ObjectRef> Strip;
    int DL = 0;
    float Initial_y = 8;
    float Difference_y = 36;
    int TopIndex = 0;  ///< 0 my world ranking, 1 top ten
    int SubIndex = 0;  ///< 0 today, 1 week, 2 month
    EntryTime currentDate{};
    int TotalDaysInMonth = 30;
    EntryTime changeDate = kEarliestEntryTime;
    std::string check_caldays;
    std::string caldays;
    int MyPositionIndex = 0;
    bool AllClickEvent = false;
    bool ResponseFail = false;
    bool showtoday_worldranking = false, ShowDataWeek = false, ShowDataMonth = false;
    int today_IndexPosition = 0, week_PositionIndex = 0, month_PositionIndex = 0;
    std::vector<std::string> temp_DataLine;
    int StartPoint = 0, Endpoint = 0;

    ObjectRef obj_myWorldRanking, obj_topTenPlayers, obj_TodayBar, obj_WeekBar, obj_MonthBar;
    Ref<Label> NoticeBoardText;
    /// Set in the scene: the parent of the strips.
    ObjectRef ScrollView;

    /// Sets `currentDate` and `TotalDaysInMonth` from a moment (the creation does it with the clock).
    void SetCurrentDate(EntryTime now);

    void ClickOnWorldRanking();
    void ClickOnTopTen();
    void OnTodayClick();
    void OnWeekClick();
    void OnMonthClick();
    void okButtonClick();

    void awake() override;
    void start() override;
    void update() override;

private:
    Routine getscore();
    Routine WaitForServerResponse();
    void OnScoreList();
    void CreateStrips(int count);
    void ShowNotice(bool shown);
    void SetTabSprite(const ObjectRef& tab, const char* spriteName);
    void SelectMode(int mode);
    void SelectPeriod(int period);
    void ShowTopTen();
    void ShowWorldRanking();
    void FillStrip(int i, const ScoreRow& row, int rank);
    /// Stars 1 .. `stars` of strip i shown, the others hidden.
    void CheckStars(int i, int stars);
    void HideStripsFrom(int first);
    /// A row that cannot be read ends the view: the notice says so.
    void RowUnreadable(int filled);
    void ShowFailure();
    /// Reads a row and its age into `caldays`; null when it cannot be read.
    std::optional<ScoreRow> ReadRow(const std::string& line);
    [[nodiscard]] bool PassesPeriod(long long age, bool worldRanking) const;
    [[nodiscard]] GameObject* StripPart(int i, const std::string& prefix) const;

    RoutineId loading_;
    long long rowAge_ = 0;
};

}  // namespace taxi
