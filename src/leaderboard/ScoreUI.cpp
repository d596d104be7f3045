/*
 * Drives the leaderboard screen: it requests the score list, builds one strip object per row up to
 * a limit, and refills those strips whenever a tab or period is chosen. AllClickEvent is the gate,
 * since selections do nothing until a list has arrived. Choosing a mode falls back to today, and
 * choosing a period resets the strips and runs one of two views over the raw row texts. Both views
 * depend on ReadRow(), which leaves the current row's date and age in members for the period test.
 * One notice label serves for loading, empty and failure messages.
 */
#include "leaderboard/ScoreUI.h"

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/web/DeviceInfo.h"

namespace taxi {

namespace {

constexpr const char* kLoading[] = {"Loading Data.", "Loading Data..", "Loading Data..."};
constexpr const char* kNoRecord = "No Record Found";
constexpr const char* kTryLater = "Please try again later.";

// A missing object or component is skipped, so callers can pass on the result of a lookup
// unchecked.
void setSprite(GameObject* o, std::string_view spriteName) {
    if (!o) return;
    if (Sprite* s = o->getComponent<Sprite>()) s->setSpriteName(spriteName);
}

void setLabel(GameObject* o, std::string_view text) {
    if (!o) return;
    if (Label* l = o->getComponent<Label>()) l->setText(text);
}

// Every label and sprite below the strip takes its name + "_" + k.
void renameParts(GameObject& o, const std::string& suffix) {
    // Gives parts a name that includes their strip's number, which StripPart() later searches for:
    // "Name" in strip 3 becomes "Name_3". Objects without a label or sprite keep their names, but
    // their children are still visited.
    for (GameObject* c : o.children()) {
        if (c->getComponent<Label>() || c->getComponent<Sprite>()) c->setName(c->name() + suffix);
        renameParts(*c, suffix);
    }
}

}  // namespace

void ScoreUI::SetCurrentDate(EntryTime now) {
    currentDate = now;
    const LocalDate d = localDate(now);
    // The month view uses this length as its upper limit for an entry's age.
    TotalDaysInMonth = daysInMonth(d.year, d.month);
}

void ScoreUI::awake() {
    if (const auto* device = runtime().service<DeviceInfo>()) DeviceUniqueID = device->deviceUniqueIdentifier();
    score_Getdata = ScoreService::scoreListForm(ScoreService::kGameId, DeviceUniqueID);
    startRoutine(getscore());
    SetCurrentDate(entryNow());
    if (NoticeBoardText && obj_myWorldRanking && obj_topTenPlayers) {
        ShowNotice(true);
        SetTabSprite(obj_myWorldRanking, "My_world_ranking_on");
        SetTabSprite(obj_topTenPlayers, "top_ten_off");
    }
}

void ScoreUI::start() {
    // The host's own ads would cover the list; a host without them has nothing to hide.
    if (Host* host = runtime().service<Host>()) {
        const auto hidden = host->hideAds();
        if (!hidden.ok()) log().print("leaderboard: host ads stay (", hidden.error(), ")");
    }
    obj_myWorldRanking = runtime().find("MyWorldRanking");
    obj_topTenPlayers = runtime().find("Top10Players");
    obj_TodayBar = runtime().find("TodaySprite");
    obj_WeekBar = runtime().find("WeekSprite");
    obj_MonthBar = runtime().find("MonthSprite");
    if (GameObject* notice = runtime().find("NoticeBoardText")) NoticeBoardText = notice->getComponent<Label>();
    // The request may have ended before the first frame (no web service at all).
    if (ResponseFail) return ShowFailure();
    if (AllClickEvent) return;
    if (Label* notice = NoticeBoardText.get()) notice->setText(kLoading[0]);
    // The handle is kept so that OnScoreList() can stop the animation.
    loading_ = startRoutine(WaitForServerResponse());
}

void ScoreUI::update() {
    const Input* input = runtime().service<Input>();
    if (input && input->backKeyDown()) okButtonClick();
}

Routine ScoreUI::WaitForServerResponse() {
    while (!AllClickEvent && !ResponseFail) {
        // Steps 1, 2 and 3 show two dots, three dots and one dot, 0.1 seconds apart. The flags are
        // tested only between rounds, so OnScoreList() stops the routine itself; otherwise a late
        // step could overwrite the final notice.
        for (int step = 1; step <= 3; ++step) {
            co_await wait(0.1f);
            if (Label* notice = NoticeBoardText.get()) notice->setText(kLoading[step % 3]);
        }
    }
}

Routine ScoreUI::getscore() {
    ScoreService service = ScoreService::from(runtime());
    // Both the form and the outcome are members; the outcome has to outlive the service's routine,
    // which writes into it.
    co_await service.getscore(score_Getdata, W_get_score);
    OnScoreList();
}

void ScoreUI::OnScoreList() {
    stopRoutine(loading_);
    // Only a failed request ends here. A list with an unreadable row goes on, and the view that
    // reaches that row reports it.
    if (W_get_score.failed) {
        ResponseFail = true;
        return ShowFailure();
    }
    DataLine = W_get_score.DataLine;
    // Height of the first strip; CreateStrips() lowers it by Difference_y for each strip it
    // places.
    Initial_y = 8;
    const int n = static_cast<int>(DataLine.size());
    if (n > 0) CreateStrips(std::min(n, kMaxStrips));
    // Has to be set before ClickOnWorldRanking(), which returns at once while it is false.
    AllClickEvent = true;
    ResponseFail = false;
    // Sets the text in advance; the views then only show or hide the label.
    if (Label* notice = NoticeBoardText.get()) notice->setText(kNoRecord);
    ClickOnWorldRanking();
}

void ScoreUI::CreateStrips(int count) {
    DL = count;
    Strip.clear();
    GameObject* parent = ScrollView.get();
    for (int k = 0; k < DL; ++k) {
        GameObject* strip = runtime().resources().instantiate(kStripTemplate, Vec3(0), Quat(1, 0, 0, 0), parent);
        if (!strip) break;
        strip->setName("Strip_" + std::to_string(k));
        strip->transform().setLocalPosition({0, Initial_y, 0});
        strip->transform().setLocalRotation(Quat(1, 0, 0, 0));
        strip->transform().setLocalScale(Vec3(1));
        // Uses the strip's index as the suffix, so that the position in Strip and the part names
        // agree.
        renameParts(*strip, "_" + std::to_string(k));
        Strip.push_back(strip);
        Initial_y -= Difference_y;
    }
    // Creation may have stopped early, so DL is set to the number of strips that exist.
    DL = static_cast<int>(Strip.size());
}

void ScoreUI::ShowFailure() {
    if (Label* notice = NoticeBoardText.get()) notice->setText(kTryLater);
    ShowNotice(true);
}

void ScoreUI::ShowNotice(bool shown) {
    if (Label* notice = NoticeBoardText.get()) notice->gameObject().setActive(shown);
}

void ScoreUI::SetTabSprite(const ObjectRef& tab, const char* spriteName) {
    GameObject* o = tab.get();
    // A tab that is hidden, itself or through a parent, keeps its sprite.
    if (o && o->activeInHierarchy()) setSprite(o, spriteName);
}

// ---- tabs ----------------------------------------------------------------------

void ScoreUI::ClickOnWorldRanking() { SelectMode(0); }
void ScoreUI::ClickOnTopTen() { SelectMode(1); }

void ScoreUI::SelectMode(int mode) {
    if (!AllClickEvent) return;
    ShowNotice(true);
    SetTabSprite(obj_myWorldRanking, mode == 0 ? "My_world_ranking_on" : "My_world_ranking_off");
    SetTabSprite(obj_topTenPlayers, mode == 1 ? "top_ten_on" : "top_ten_off");
    TopIndex = mode;
    // Each change of mode starts again at today, and that call also draws the view.
    OnTodayClick();
}

void ScoreUI::OnTodayClick() { SelectPeriod(0); }
void ScoreUI::OnWeekClick() { SelectPeriod(1); }
void ScoreUI::OnMonthClick() { SelectPeriod(2); }

void ScoreUI::okButtonClick() { runtime().loadScene("Scene_MainMenu"); }

void ScoreUI::SelectPeriod(int period) {
    if (!AllClickEvent) return;
    ShowNotice(true);
    SubIndex = period;
    SetTabSprite(obj_TodayBar, period == 0 ? "today_selected" : "today_unselected");
    SetTabSprite(obj_WeekBar, period == 1 ? "week_selected" : "week_unselected");
    SetTabSprite(obj_MonthBar, period == 2 ? "month_selected" : "month_unselected");
    // Both views expect each strip visible and unmarked. They fill from the top and hide the rest,
    // so a strip hidden or highlighted by the last view must be reset first.
    for (const ObjectRef& s : Strip) {
        if (GameObject* o = s.get()) {
            o->setActive(true);
            setSprite(o, "strip_unselected");
        }
    }
    if (TopIndex == 1)
        ShowTopTen();
    else
        ShowWorldRanking();
}

// ---- views ---------------------------------------------------------------------

std::optional<ScoreRow> ScoreUI::ReadRow(const std::string& line) {
    auto row = ScoreRow::read(line);
    if (!row) return row;
    // A date that cannot be parsed leaves changeDate as it was, so the row takes the date of the
    // row read before it. The order in which rows are read therefore affects their ages.
    changeDate = parseEntryDate(row->date(), changeDate);
    rowAge_ = ageInDays(currentDate, changeDate);
    caldays = std::to_string(rowAge_);
    return row;
}

bool ScoreUI::PassesPeriod(long long age, bool worldRanking) const {
    // Tests the row ReadRow() read last, since the month case looks at changeDate. On 20 May an
    // entry of 3 May passes with age 17, while one of 25 April is 25 days old and fails on the
    // month. The age limit keeps out the same month of an earlier year.
    switch (SubIndex) {
        case 0:
            return age == 0;
        case 1:
            return worldRanking ? age >= StartPoint && age <= Endpoint : age >= 0 && age <= 7;
        default:
            return age >= 0 && age < TotalDaysInMonth && localDate(changeDate).month == localDate(currentDate).month;
    }
}

void ScoreUI::ShowTopTen() {
    int slot = 0;
    for (const std::string& line : DataLine) {
        // Rows beyond the strip limit are not read, so an unreadable one further down goes
        // unnoticed in this view.
        if (slot >= kMaxStrips) break;
        const auto row = ReadRow(line);
        if (!row) return RowUnreadable(slot);
        if (!PassesPeriod(rowAge_, false)) continue;
        // The rank counts only rows that pass the period, so the first one shown is number 1
        // whatever its place in the answer.
        FillStrip(slot, *row, slot + 1);
        ++slot;
        // SelectPeriod() showed the notice; the first filled strip hides it, and with no match it
        // stays.
        ShowNotice(false);
    }
    HideStripsFrom(slot);
}

void ScoreUI::ShowWorldRanking() {
    // Each period has its own flag and first index; the pointers let one body serve all three.
    bool* flag = SubIndex == 0 ? &showtoday_worldranking : SubIndex == 1 ? &ShowDataWeek : &ShowDataMonth;
    int* first = SubIndex == 0 ? &today_IndexPosition : SubIndex == 1 ? &week_PositionIndex : &month_PositionIndex;
    temp_DataLine.clear();
    *flag = false;
    *first = 0;
    // Closes the week range to age 0 until an own row is found below.
    if (SubIndex == 1) StartPoint = Endpoint = 0;

    for (std::size_t i = 0; i < DataLine.size(); ++i) {
        const std::string& line = DataLine[i];
        temp_DataLine.push_back(line);
        // This first pass reads only the device's own rows, to learn whether one falls in the
        // period. With several own rows, the last one sets MyPositionIndex and check_caldays.
        if (!isOwnRow(line, DeviceUniqueID)) continue;
        MyPositionIndex = static_cast<int>(i);
        if (!ReadRow(line)) return RowUnreadable(0);
        check_caldays = caldays;
        if (SubIndex == 1) {
            // The "week" of my world ranking runs back to the first of the month, for six days only.
            const int day = localDate(currentDate).day;
            // On the 4th, ages 0 to 4 pass; from the 7th on Endpoint is 0 and only age 0 does.
            Endpoint = day >= 1 && day <= 6 ? day : 0;
        }
        if (PassesPeriod(rowAge_, true)) *flag = true;
    }

    std::vector<std::string> kept;
    for (const std::string& line : temp_DataLine) {
        if (!ReadRow(line)) return RowUnreadable(0);
        // The second pass keeps other players' rows only if the device has a matching row itself.
        // For today that depends on the age of its last own row, for week and month on the flag.
        const bool keep = SubIndex == 0 ? rowAge_ == 0 && check_caldays == "0" : PassesPeriod(rowAge_, true) && *flag;
        if (keep) kept.push_back(line);
    }
    temp_DataLine = std::move(kept);

    // Ends as the index of the last own row among those kept. Above 9 the window opens five rows
    // before it: index 14 starts at 9, so the own row lands in strip 5 with rank 15. Index 7
    // starts at 0.
    int own = -1;
    for (std::size_t i = 0; i < temp_DataLine.size(); ++i)
        if (isOwnRow(temp_DataLine[i], DeviceUniqueID)) own = static_cast<int>(i);
    *first = own > 9 ? own - 5 : 0;

    int slot = 0;
    if (*flag) {
        for (int i = *first; i < static_cast<int>(temp_DataLine.size()) && slot < kMaxStrips; ++i, ++slot) {
            const std::string& line = temp_DataLine[static_cast<std::size_t>(i)];
            const auto row = ReadRow(line);
            if (!row) return RowUnreadable(slot);
            // The rank follows the position among the kept rows, not the strip, because the window
            // may start further down.
            FillStrip(slot, *row, i + 1);
            // There can be fewer strips than slots, so the index is checked before Strip is
            // accessed directly.
            if (isOwnRow(line, DeviceUniqueID) && slot < static_cast<int>(Strip.size()))
                setSprite(Strip[static_cast<std::size_t>(slot)].get(), "strip_selected");
        }
    }
    HideStripsFrom(slot);
    ShowNotice(!*flag);
}

GameObject* ScoreUI::StripPart(int i, const std::string& prefix) const {
    // Slots without a strip give null, which makes filling them do nothing.
    if (i < 0 || i >= static_cast<int>(Strip.size())) return nullptr;
    GameObject* strip = Strip[static_cast<std::size_t>(i)].get();
    return strip ? strip->findChild(prefix + std::to_string(i)) : nullptr;
}

void ScoreUI::FillStrip(int i, const ScoreRow& row, int rank) {
    setSprite(StripPart(i, "Icon_"), "character_" + std::to_string(row.iconShown(random())));
    CheckStars(i, row.starsShown());
    setLabel(StripPart(i, "Name_"), row.name());
    setLabel(StripPart(i, "Number_"), std::to_string(rank));
    setLabel(StripPart(i, "Score_"), row.score());
    setLabel(StripPart(i, "Country_"), row.country());
    if (GameObject* mark = StripPart(i, "Verified_")) mark->setActive(row.replayVerified());
}

void ScoreUI::CheckStars(int i, int stars) {
    // Star k of strip i is named "Star_k_i". Each of the five is switched on or off, so stars left
    // from the row shown before disappear.
    for (int k = 1; k <= 5; ++k)
        if (GameObject* star = StripPart(i, "Star_" + std::to_string(k) + "_")) star->setActive(k <= stars);
}

void ScoreUI::HideStripsFrom(int first) {
    // The lower bound of 0 keeps a negative index from turning into a huge unsigned one.
    for (std::size_t k = static_cast<std::size_t>(std::max(first, 0)); k < Strip.size(); ++k)
        if (GameObject* o = Strip[k].get()) o->setActive(false);
}

void ScoreUI::RowUnreadable(int filled) {
    // The strips filled so far stay; the view ends at the row that cannot be read.
    HideStripsFrom(filled);
    ShowFailure();
}

}  // namespace taxi
