// Controller_Main on the game screen: the timer's display and blink, the
// game-over gate, prompts, the high-score message, meter, speed and gear;
// and the waves it starts through Controller_PickDrop.
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "round/BonusPrompt.h"
#include "round/Controller_Main.h"
#include "round/Controller_PickDrop.h"
#include "support/GameScreenFixture.h"

namespace taxi::test {
namespace {

// Drives one whole game screen frame by frame and reads the results back from labels, sprites and
// the shared statics. SetUp builds the screen, gives the wave chooser its pick points, adds the
// controller with its three prompts, and only then runs the frame that starts wave 1. Tests then
// write the statics, run frames and compare what the controller showed or changed. Each label
// check needs a frame after the write, because the controller updates the screen once per frame.
struct RoundController : GameScreenFixture {
    Controller_Main* main = nullptr;
    Controller_PickDrop* pickDrop = nullptr;

    void SetUp() override {
        build(false, false, false);
        pickDrop = &rt.createObject("Controller_PickDrop").addComponent<Controller_PickDrop>();
        // Twelve points of each range are more than wave 1 needs, so a count of 9 active ones
        // proves that the wave chose some and left the rest off.
        for (int i = 0; i < 12; ++i) {
            pickDrop->shortRangePickPoints.push_back(&rt.createObject("short_" + std::to_string(i)));
            pickDrop->midRangePickPoints.push_back(&rt.createObject("mid_" + std::to_string(i)));
            pickDrop->longRangePickPoints.push_back(&rt.createObject("long_" + std::to_string(i)));
        }
        main = &rt.createObject("Controller_Main").addComponent<Controller_Main>();
        // The search includes inactive objects because a prompt can be switched off until it has
        // something to show.
        main->scorePrompt = rt.findIncludingInactive("UI Root/Prompts/ScorePrompt");
        main->timerPrompt = rt.findIncludingInactive("UI Root/Prompts/TimerPrompt");
        main->moneyPrompt = rt.findIncludingInactive("UI Root/Prompts/MoneyPrompt");
        // This flag is a static and outlives the objects of one test, so it is cleared to keep an
        // earlier test from deciding whether the message appears.
        Controller_Main::showHighScorePrompt = false;
        frames(1);  // the screen starts play; wave 1 starts
    }
    const std::string& text(const char* path) const { return object(path).getComponent<Label>()->text(); }
    const std::string& timer() const { return text("UI Root/GamePlay/Timer/Label"); }
    const std::string& lowerMessage() const { return text("UI Root/MessageCentre/Sprite_LowerMessage/message"); }
};

TEST_F(RoundController, EntryRecordsTheSceneAndTheFirstFrameStartsWaveOne) {
    EXPECT_EQ(S::currentLoadedScene, S::SCENE_GAME);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    EXPECT_EQ(S::currentWave, 1);
    EXPECT_EQ(S::totalPickAvailable, 9);
    // The frame run by SetUp has already taken its own length off the starting limit of 500.
    EXPECT_NEAR(S::currentRound_TimeLimit, 500 - kFrame, 1e-3f);
    int active = 0;
    for (const ObjectRef& p : pickDrop->shortRangePickPoints) active += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 9);

    // A wave done: the next one starts a frame later.
    S::totalPickAvailable = S::totalDropAvailable = 0;
    // With no picks and no drops left, this frame only records wave 2 as the target; the following
    // frame makes it the current wave.
    frames(1);
    EXPECT_EQ(S::switchToWave, 2);
    EXPECT_EQ(S::currentWave, 1);
    frames(1);
    EXPECT_EQ(S::currentWave, 2);
    // Wave 2 is 8 short picks and 1 mid-range pick, again 9 in all.
    EXPECT_EQ(S::totalPickAvailable, 9);
}

TEST_F(RoundController, TimerShowsWholeSecondsAndBlinksBelowAMinute) {
    // The frame takes kFrame off before the label is written, so adding it here makes the label
    // see 60.4, cut to 60.
    S::currentRound_TimeLimit = 60.4f + kFrame;
    frames(1);
    EXPECT_EQ(timer(), "60");
    EXPECT_EQ(main->blinkTime, 0);

    S::currentRound_TimeLimit = 59.9f + kFrame;
    int blanks = 0;
    for (int i = 0; i < 130; ++i) {  // a little over two seconds
        frames(1);
        // A blank is a frame with empty text. On the other frames the label must match the limit
        // as it stands now, not the value from before the blank.
        if (timer().empty())
            ++blanks;
        else
            EXPECT_EQ(timer(), std::to_string(static_cast<int>(S::currentRound_TimeLimit)));
    }
    // Each blank needs a full second on the blink clock first, so 130 frames hold two and a third
    // would come only after about three seconds.
    EXPECT_EQ(blanks, 2);
}

TEST_F(RoundController, TheRoundCannotEndInTheFirstTenSecondsOfPlay) {
    S::currentRound_TimeLimit = 0.5f;
    S::currentTime = 2;
    // A second of frames brings the limit to about -0.5 and the play clock is still far below 10,
    // so the round goes on.
    frames(60);
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    // The last of these frames may fall on a blank, so both texts are accepted. About -0.5 shows
    // as 0 because the fraction is cut towards zero.
    EXPECT_EQ(timer().empty() ? std::string("blank") : timer(), "0");
    S::currentRound_TimeLimit = -2.2f + kFrame;
    // A blink clock at 0 rules out a blank on the next frame, which must show the number.
    main->blinkTime = 0;
    frames(1);
    EXPECT_EQ(timer(), "-2");
    EXPECT_EQ(S::currentGameState, S::GAME_PLAY);
    // The gate needs more than ten seconds of play, so a value just above 10 ends the round on the
    // next frame.
    S::currentTime = 10.01f;
    frames(1);
    EXPECT_EQ(S::currentGameState, S::GAME_OVER);
    EXPECT_TRUE(active("UI Root/GameOver"));
    EXPECT_FALSE(active("UI Root/GamePlay"));
    const float frozen = S::currentRound_TimeLimit;
    frames(10);
    EXPECT_EQ(S::currentRound_TimeLimit, frozen);
}

TEST_F(RoundController, PromptsShowOnceEvenOutsidePlay) {
    S::currentGameState = S::GAME_PAUSE;
    S::currentScore = 80;
    // Two bonuses of a kind in one frame: the first amount shows.
    requestScorePrompt(50);
    requestScorePrompt(30);
    requestTimerPrompt(10);
    requestMoneyPrompt(40);
    requestMoneyPrompt(60);
    frames(1);
    EXPECT_EQ(text("UI Root/Prompts/ScorePrompt/Label"), "GOT 50 BONUS");
    EXPECT_EQ(text("UI Root/Prompts/TimerPrompt/Label"), "GOT 10 SECONDS");
    EXPECT_EQ(text("UI Root/Prompts/MoneyPrompt/Label"), "GOT 40 $");
    // Showing a prompt also clears its flag and its value; without that, the next request of the
    // same kind would be turned away.
    EXPECT_FALSE(S::showScorePrompt || S::showTimerPrompt || S::showMoneyPrompt);
    EXPECT_EQ(S::scorePromptValue, 0);
    EXPECT_EQ(S::timerPromptValue, 0);
    EXPECT_EQ(S::moneyPromptValue, 0);
    EXPECT_EQ(S::currentScore, 80) << "a prompt only shows what was paid";
    // Once shown, the next request shows again.
    requestScorePrompt(30);
    frames(1);
    EXPECT_EQ(text("UI Root/Prompts/ScorePrompt/Label"), "GOT 30 BONUS");
}

TEST_F(RoundController, HighScoreMessageOnlyOncePerRun) {
    S::highScore = 0;
    S::currentScore = 0;
    frames(2);
    EXPECT_TRUE(lowerMessage().empty());  // a score of 0 is never a best
    S::currentScore = 120;
    frames(1);
    EXPECT_EQ(S::highScore, 120);
    EXPECT_EQ(lowerMessage(), "You Made New High Score.");
    // The label is emptied by hand so that a second message would be noticed; the old text would
    // otherwise hide it.
    object("UI Root/MessageCentre/Sprite_LowerMessage/message").getComponent<Label>()->setText("");
    S::highScore = 500;
    S::currentScore = 600;
    frames(1);
    // The best score keeps following the current one, 500 to 600, even though the message is not
    // repeated.
    EXPECT_EQ(S::highScore, 600);
    EXPECT_TRUE(lowerMessage().empty());
}

TEST_F(RoundController, MeterSpeedGearAndCounters) {
    Sprite& meter = *object("UI Root/GamePlay/SpeedoMeter/meter/text").getComponent<Sprite>();
    struct Row {
        int customers;
        float speed;
        int gear;
        const char* sprite;
        const char* mph;
        const char* gearText;
    };
    // The rows cover the edges: fractions of a speed are cut off, a customer count of -1 still
    // means for hire, and gear 6, outside the known range, shows a bare 0.
    const Row rows[] = {
        {0, 35.9f, 6, "for_hire", "35 mph", "0"},
        {1, 0.4f, -1, "booked", "0 mph", "R Gear"},
        {11, 120, 5, "booked", "120 mph", "5th Gear"},
        {-1, 2, 0, "for_hire", "2 mph", "0 Gear"},
    };
    for (const Row& r : rows) {
        S::currentCustomerCount = r.customers;
        S::carSpeed = r.speed;
        S::carGear = r.gear;
        frames(1);
        EXPECT_EQ(meter.spriteName(), r.sprite) << r.customers;
        EXPECT_EQ(text("UI Root/GamePlay/SpeedoMeter/meter_2/text"), r.mph);
        EXPECT_EQ(text("UI Root/GamePlay/SpeedoMeter/meter_3/text"), r.gearText);
    }
    S::currentMoney = 1460;
    S::currentScore = 330;
    frames(1);
    EXPECT_EQ(text("UI Root/GamePlay/Money/Label"), "1460");
    EXPECT_EQ(text("UI Root/GamePlay/Score/Label"), "330");
}

TEST_F(RoundController, PausedRoundIsFrozen) {
    screen->Clicked_Pause();
    const float limit = S::currentRound_TimeLimit;
    // During play these two zeros would set switchToWave to 2 within one frame, so the value
    // staying at 1 shows that the wave check is paused along with the timer.
    S::totalPickAvailable = S::totalDropAvailable = 0;
    frames(30);
    EXPECT_EQ(S::currentRound_TimeLimit, limit);
    EXPECT_EQ(S::switchToWave, 1);
}

}  // namespace
}  // namespace taxi::test
