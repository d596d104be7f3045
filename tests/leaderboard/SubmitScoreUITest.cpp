// The score submission screen against a loopback score service: first and
// returning visits, the stored "NameId" and "ScoreId", what is sent and when
// nothing is, the star rule, the icon buttons, typing a name and the outcomes.
#include "ScreenFixture.h"
#include "content/SubmitScoreScene.h"
#include "leaderboard/SubmitScoreUI.h"
#include "platform/web/WebForm.h"

namespace taxi::test {
namespace {

using S = Controller_StaticValues;

// Each test sets S::highScore and any stored preference first and only then calls open(), so that
// the screen starts up with them. open() can be called several times in one test to play later
// visits, while the preferences and the list of posted requests carry over.
class SubmitScoreUITest : public ScreenFixture {
protected:
    SubmitScoreUITest() { driver.runtime.registerScene(kSubmitScoreScene, buildSubmitScoreScene); }

    // Loads the scene afresh and runs one frame before handing out the screen. The scene must
    // contain a SubmitScoreUI, as the result is dereferenced at once. Don't use a reference from
    // an earlier call after the next one, since the screen it names belongs to the scene that was
    // replaced.
    SubmitScoreUI& open() {
        EXPECT_TRUE(driver.runtime.loadSceneImmediately(kSubmitScoreScene));
        frames(1);
        return *driver.runtime.findObjectOfType<SubmitScoreUI>();
    }
    /// Submits and waits for the outcome; true when something was sent.
    bool submit(SubmitScoreUI& screen) {
        screen.submitButtonClick();
        // OkName is hidden on a fresh screen and appears as soon as a request starts, so it tells
        // whether anything was sent. Without this early return, a refused submission would wait
        // for a response that never comes.
        if (!shown("OkName")) return false;
        // A wait that runs out is recorded as a failure here, but the function still returns true,
        // because true only means that something was sent.
        EXPECT_TRUE(driver.stepUntil([&] { return screen.Response; }));
        return true;
    }
};

TEST(SubmitScoreStars, FollowTheHighScore) {
    // The rows sit on both sides of each limit, and the upper limits are inclusive: 100 still
    // earns one star and 101 earns two.
    const std::pair<int, int> table[] = {{0, 1},   {100, 1}, {101, 2},  {200, 2},  {201, 3},
                                         {500, 3}, {501, 4}, {1000, 4}, {1001, 5}, {99999, 5}};
    for (const auto& [score, stars] : table) EXPECT_EQ(SubmitScoreUI::StarsFor(score), stars) << score;
}

TEST_F(SubmitScoreUITest, FirstVisitShowsTheEntryFieldAndSendsNothingWithoutAName) {
    S::highScore = 640;
    SubmitScoreUI& screen = open();
    EXPECT_TRUE(shown("NameSprite"));
    EXPECT_EQ(text("NameText"), "Enter Name");
    EXPECT_FALSE(shown("DefaultNameText"));
    EXPECT_FALSE(shown("EditName"));
    EXPECT_FALSE(shown("NoticeBoardText"));
    EXPECT_FALSE(shown("OkName"));
    EXPECT_EQ(text("ScoreText"), "640");
    // 640 lies between 501 and 1000, which gives four stars.
    EXPECT_EQ(screen.StarId, "4");
    // After opening, the store holds the prompt text as the name and 1000 as the score, although
    // the high score is 640. The real score gets there with the submit below.
    EXPECT_EQ(prefs->getString("NameId"), "Enter Name");
    EXPECT_EQ(prefs->getString("ScoreId"), "1000");
    // The icon is drawn at random when none is stored, so only its range can be checked, and that
    // the picture matches the number.
    const int icon = std::stoi(screen.IconId);
    EXPECT_GE(icon, 1);
    EXPECT_LE(icon, 10);
    EXPECT_EQ(sprite("Character"), "character_" + screen.IconId);

    // The prompt text does not count as a name, so the submission is refused, yet the score is
    // still written to the store.
    EXPECT_FALSE(submit(screen));
    EXPECT_EQ(prefs->getString("NameId"), "Enter Name");
    EXPECT_EQ(prefs->getString("ScoreId"), "640");
    EXPECT_TRUE(shown("SubmitButton"));
    // Ten more frames give a request sent by mistake time to reach the service before the list is
    // checked.
    frames(10);
    EXPECT_TRUE(posted().empty());
}

TEST_F(SubmitScoreUITest, ATypedNameIsStoredAndSentWithTheChosenIcon) {
    S::highScore = 1500;
    SubmitScoreUI& screen = open();
    input->injectText("Jo");
    frames(1);
    input->injectText(" Ann\x01");  // control characters are dropped
    frames(1);
    // Backspace turns "Jo Ann" into "Jo An" and the n typed next restores it. Had the control
    // character been kept, Backspace would have removed that instead and the field would end as
    // "Jo Annn".
    input->injectKey(Key::Backspace, true);
    frames(1);
    input->injectKey(Key::Backspace, false);
    input->injectText("n");
    frames(1);
    EXPECT_EQ(text("NameText"), "Jo Ann");
    GameObject* seven = object("Icon_7");
    ASSERT_NE(seven, nullptr);
    screen.character_id(*seven);
    EXPECT_EQ(sprite("Character"), "character_7");

    // The answer has to be set before submitting, because submit() returns only after the response
    // is in.
    answerWith(200, "Score saved");
    ASSERT_TRUE(submit(screen));
    EXPECT_EQ(text("NoticeBoardText"), "Submit Score Successfully!!!");
    EXPECT_EQ(prefs->getString("NameId"), "Jo Ann");
    EXPECT_EQ(prefs->getString("ScoreId"), "1500");
    EXPECT_FALSE(shown("Icon List"));
    EXPECT_FALSE(shown("NameSprite"));
    EXPECT_FALSE(shown("SubmitButton"));
    EXPECT_TRUE(shown("OkName"));
    EXPECT_EQ(text("DefaultNameText"), "Jo Ann");
    const auto sent = posted();
    ASSERT_EQ(sent.size(), 1u);
    // The space in the name travels as a plus sign, and 1500 is above 1000, hence five stars. The
    // text stops at the date because its value changes from run to run, so only its presence is
    // checked.
    const std::string expected = "savescore?gameid=1093&name=Jo+Ann&score=1500&iconid=7&star=5&uid=" + uid() + "&date=";
    EXPECT_TRUE(sent[0].starts_with(expected)) << sent[0];
    EXPECT_GT(sent[0].size(), expected.size());  // the device's date and time

    screen.okButtonClick();
    frames(1);
    EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");
}

TEST_F(SubmitScoreUITest, EnterSubmitsThenTakesTheAnswerAndEscapeCloses) {
    // Press and release each get a frame of their own, so that a second Enter counts as a new
    // press and not as the first one still held.
    auto key = [this](Key k) {
        input->injectKey(k, true);
        frames(1);
        input->injectKey(k, false);
        frames(1);
    };
    S::highScore = 300;
    SubmitScoreUI& screen = open();
    input->injectText("Kay");
    frames(1);
    answerWith(200, "Score saved");
    key(Key::Enter);
    ASSERT_TRUE(shown("OkName"));
    EXPECT_TRUE(driver.stepUntil([&] { return screen.Response; }));
    EXPECT_EQ(text("NoticeBoardText"), "Submit Score Successfully!!!");
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_TRUE(posted()[0].starts_with("savescore?gameid=1093&name=Kay&score=300")) << posted()[0];
    // The same key now acts as the OK button, because the answer has arrived, and it leaves the
    // screen without sending again.
    key(Key::Enter);
    EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");

    open();
    key(Key::Escape);
    EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");
    EXPECT_EQ(posted().size(), 1u);
}

TEST_F(SubmitScoreUITest, AReturningPlayerSendsTheStoredNameOrEditsIt) {
    prefs->setString("NameId", "Ann");
    S::highScore = 90;
    {
        SubmitScoreUI& screen = open();
        EXPECT_FALSE(shown("NameSprite"));
        EXPECT_TRUE(shown("DefaultNameText"));
        EXPECT_TRUE(shown("EditName"));
        EXPECT_EQ(text("DefaultNameText"), "Ann");
        ASSERT_TRUE(submit(screen));
        // No icon is stored here, so the number is a random draw and has to be read from the
        // screen. A score of 90 gives one star.
        EXPECT_NE(posted().at(0).find("&name=Ann&score=90&iconid=" + screen.IconId + "&star=1&"), std::string::npos);
    }
    {
        SubmitScoreUI& screen = open();
        screen.editButtonClick();
        EXPECT_TRUE(shown("NameSprite"));
        EXPECT_FALSE(shown("DefaultNameText"));
        EXPECT_EQ(text("NameText"), "Ann");
        // Backspace goes down in the frame in which the field takes the focus, so it is not
        // applied. If it were, the e typed next would give "Ane" and not "Anne".
        input->injectKey(Key::Backspace, true);
        frames(1);  // typing goes to the field once it has the focus
        EXPECT_EQ(text("NameText"), "Ann");
        input->injectText("e");
        frames(1);
        EXPECT_EQ(text("NameText"), "Anne");
        ASSERT_TRUE(submit(screen));
        // The posted list grows over the whole test, so the second visit's request is at index 1.
        EXPECT_NE(posted().at(1).find("&name=Anne&"), std::string::npos);
        EXPECT_EQ(prefs->getString("NameId"), "Anne");
    }
}

// The face a player picks is theirs on every later visit, whatever the draw
// would have been; a player who never picked one and sends a score keeps the
// face it went out with.
TEST_F(SubmitScoreUITest, TheChosenIconIsKeptForLaterVisits) {
    prefs->setString("NameId", "Ann");
    S::highScore = 420;
    {
        SubmitScoreUI& screen = open();
        EXPECT_FALSE(prefs->hasKey("IconId")) << "a drawn icon nobody chose is not stored";
        GameObject* three = object("Icon_3");
        ASSERT_NE(three, nullptr);
        screen.character_id(*three);
        // The pick is stored at once, with no submission needed, and closing the screen below does
        // not undo it.
        EXPECT_EQ(prefs->getString("IconId"), "3");
        screen.closeButtonClick();
        frames(1);
    }
    // A new draw could give 3 once by chance, but hardly for six seeds in a row.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        driver.runtime.random().setSeed(seed);
        SubmitScoreUI& screen = open();
        EXPECT_EQ(screen.IconId, "3");
        EXPECT_EQ(sprite("Character"), "character_3");
    }
    {
        SubmitScoreUI& screen = open();
        answerWith(200, "Score saved");
        ASSERT_TRUE(submit(screen));
        EXPECT_NE(posted().at(0).find("&iconid=3&"), std::string::npos) << posted().at(0);
    }

    // A new player never picks one, sends a score, and meets that face again.
    prefs->deleteKey("IconId");
    SubmitScoreUI& drawn = open();
    // The number is copied because the screen it comes from is replaced by the open() at the end.
    const std::string face = drawn.IconId;
    ASSERT_TRUE(submit(drawn));
    EXPECT_EQ(prefs->getString("IconId"), face);
    driver.runtime.random().setSeed(99);
    EXPECT_EQ(open().IconId, face);
}

TEST_F(SubmitScoreUITest, AStoredIconThatIsNoneOfTheTenIsDrawnAgain) {
    struct Case {
        const char* stored;
        const char* shown;
    };  // null: drawn from 1..10
    // "07" comes back as "7", so the stored text is read as a number and written out anew. "3x" is
    // refused as a whole even though it begins with a valid digit.
    const Case cases[] = {{"1", "1"},      {"10", "10"},    {"07", "7"},   {"0", nullptr},          {"11", nullptr},
                          {"-3", nullptr}, {"3x", nullptr}, {"", nullptr}, {"character_4", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        prefs->setString("IconId", c.stored);
        SubmitScoreUI& screen = open();
        if (c.shown) {
            EXPECT_EQ(screen.IconId, c.shown);
        } else {
            const int icon = std::stoi(screen.IconId);
            EXPECT_GE(icon, 1);
            EXPECT_LE(icon, 10);
        }
        EXPECT_EQ(sprite("Character"), "character_" + screen.IconId);
    }
}

TEST_F(SubmitScoreUITest, NothingIsSentForAScoreOfNothingOrAnEmptiedName) {
    prefs->setString("NameId", "Ann");
    // A score of zero is refused even with a valid name. The score is still recorded, and the name
    // stays as it was.
    S::highScore = 0;
    SubmitScoreUI& first = open();
    EXPECT_FALSE(submit(first));
    EXPECT_EQ(prefs->getString("ScoreId"), "0");
    EXPECT_EQ(prefs->getString("NameId"), "Ann");

    S::highScore = 300;
    SubmitScoreUI& second = open();
    second.editButtonClick();
    input->injectText("x");
    frames(1);
    // Four presses empty the field whether or not the x was taken while the field gained the
    // focus: "Annx" has four characters and "Ann" three, and a press on an empty field must change
    // nothing.
    for (int i = 0; i < 4; ++i) {
        input->injectKey(Key::Backspace, true);
        frames(1);
        input->injectKey(Key::Backspace, false);
        frames(1);
    }
    EXPECT_EQ(text("NameText"), "");
    EXPECT_FALSE(submit(second));
    // Submitting an emptied name puts the prompt text back in the store in place of "Ann".
    EXPECT_EQ(prefs->getString("NameId"), "Enter Name");
    frames(5);
    EXPECT_TRUE(posted().empty());
}

TEST_F(SubmitScoreUITest, FailuresAreReportedAndTheScreenStaysUsable) {
    prefs->setString("NameId", "Ann");
    S::highScore = 700;
    // The first round gets a refusal from the service and the second cannot reach one. Both must
    // end in the same notice, and the second open() also shows that the screen works again after a
    // failure.
    for (const bool down : {false, true}) {
        if (down) driver.runtime.service<LaunchOptions>()->servicesUrl = "http://127.0.0.1:1";
        answerWith(429, "Too many");
        SubmitScoreUI& screen = open();
        ASSERT_TRUE(submit(screen));
        EXPECT_EQ(text("NoticeBoardText"), "Please try after sometime...") << down;
        EXPECT_TRUE(shown("OkName"));
        screen.closeButtonClick();
        frames(1);
        EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");
    }
}

TEST_F(SubmitScoreUITest, AnyCompletedAnswerIsASuccess) {
    prefs->setString("NameId", "Ann");
    S::highScore = 700;
    // The body is not looked at: a page that is no score reply still counts as success with status
    // 200, while the 429 in the test above does not.
    answerWith(200, "<html>whatever</html>");
    SubmitScoreUI& screen = open();
    ASSERT_TRUE(submit(screen));
    EXPECT_EQ(text("NoticeBoardText"), "Submit Score Successfully!!!");
}

}  // namespace
}  // namespace taxi::test
