// The global game state: first start, later starts, the play clock and the music switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/EngineScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using S = Controller_StaticValues;

// Starts the game on a settings file, changes or reads the static fields of the state class, and
// starts it again to see which of them came back. The statics outlive a Runtime, so GameRun resets
// them before a start unless told otherwise, and what a later run shows must have come through the
// file. Tests that need a certain file write it first with a store of their own, closed before the
// run opens it. The key isSound decides the kind of start: without it the defaults are written,
// with it the stored values are read.
const char* const kFirstStartKeys[] = {"isSound",       "currentCat",   "currentCarState", "currentDirection",
                                       "currentMoney",  "currentScore", "totalCrash",      "totalDistance",
                                       "totalDelivery", "totalTime",    "totalCarValue",   "isControl_Show",
                                       "highScore"};

// One run of the program: a runtime on a settings file, booted into the start-up scene.
struct GameRun {
    Runtime rt;
    explicit GameRun(const fs::path& prefs, bool resetStatics = true) {
        // Has to come before the scene is loaded, since the load fills the same fields.
        if (resetStatics) S::ResetStatics();
        rt.addService(SettingsStore::open(prefs, rt.log()));
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.registerScene("Scene_Other", [](Runtime& r) { r.createObject("Other"); });
        rt.loadSceneImmediately("Scene_Engine");
    }
    SettingsStore& prefs() { return *rt.service<SettingsStore>(); }
    // Looks the object up by name and does not check for null, so it can be used only after the
    // start-up scene has been loaded.
    S& state() { return *rt.find("Controller_StaticValues")->getComponent<S>(); }
    AudioSource& music() { return *rt.find("Controller_StaticValues")->getComponent<AudioSource>(); }
    // With the default step, 60 frames make one second of play.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
};

struct StaticValuesFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("taxi-state-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "p.db";
    // Only removes the folder; opening the store has to create it again.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override {
        fs::remove_all(dir);
        S::ResetStatics();
    }
};

TEST_F(StaticValuesFixture, FirstStartWritesTheDefaults) {
    GameRun run(file);
    EXPECT_EQ(S::currentMoney, 1000);
    EXPECT_EQ(S::isSound, 1);
    EXPECT_EQ(S::isControl_Show, 1);
    EXPECT_EQ(S::totalCarValue, 1) << "the stock engine";
    EXPECT_EQ(S::currentLoadedScene, S::SCENE_ENGINE);
    EXPECT_EQ(S::currentGameState, S::NOT_IN_SCENE);
    EXPECT_FLOAT_EQ(run.state().AchieCheckTime, 2.0f);

    // The run keeps its store open, so the values must be flushed before a second connection can
    // be relied on to see them.
    ASSERT_TRUE(run.prefs().flush());
    auto reopened = SettingsStore::open(file, run.rt.log());
    // In the order of kFirstStartKeys: the fifth entry, 1000, is currentMoney and the eleventh, 1,
    // is totalCarValue. A key added there needs its value at the same place here.
    const int expected[] = {1, 1, 1, 1, 1000, 0, 0, 0, 0, 0, 1, 1, 0};
    for (std::size_t i = 0; i < std::size(kFirstStartKeys); ++i) {
        EXPECT_TRUE(reopened->hasKey(kFirstStartKeys[i])) << kFirstStartKeys[i];
        EXPECT_EQ(reopened->getInt(kFirstStartKeys[i]), expected[i]) << kFirstStartKeys[i];
    }
}

// Every key of the global state a later start finds: the ones it restores
// come back as stored (the lifetime totals among them); "totalTime" stays
// stored but starts from its class value.
TEST_F(StaticValuesFixture, LaterStartRestoresEveryKeyItReads) {
    struct Case {
        const char* key;
        int* field;
        int stored;
        // False means the field keeps its class value although the key is stored.
        bool restored;
    };
    const Case cases[] = {
        {"isSound", &S::isSound, 0, true},
        {"currentCat", &S::currentCat, 4, true},
        {"currentCarState", &S::currentCarState, 5, true},
        {"currentDirection", &S::currentDirection, 1, true},
        {"currentMoney", &S::currentMoney, 1460, true},
        {"currentScore", &S::currentScore, 310, true},
        {"isControl_Show", &S::isControl_Show, 0, true},
        {"highScore", &S::highScore, 880, true},
        {"totalCrash", &S::totalCrash, 3, true},
        {"totalDistance", &S::totalDistance, 41, true},
        {"totalDelivery", &S::totalDelivery, 7, true},
        {"totalTime", &S::totalTime, 95, false},
        {"totalCarValue", &S::totalCarValue, 2, true},
    };
    ASSERT_EQ(std::size(cases), std::size(kFirstStartKeys)) << "one case per key the first start writes";
    {
        Log log;
        auto store = SettingsStore::open(file, log);
        // This stores isSound as 0, which still makes the next start a later one: the key has to
        // be there, whatever its value.
        for (const Case& c : cases) store->setInt(c.key, c.stored);
    }
    S::ResetStatics();
    int initial[std::size(cases)];
    // Class values noted before the start, to compare with a field that is not restored: totalTime
    // must still hold its own, not the stored 95.
    for (std::size_t i = 0; i < std::size(cases); ++i) initial[i] = *cases[i].field;
    GameRun later(file, false);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(*c.field, c.restored ? c.stored : initial[i]) << c.key;
        EXPECT_EQ(later.prefs().getInt(c.key), c.stored) << c.key << " stays stored";
    }
}

TEST_F(StaticValuesFixture, SavedLastingValuesComeBackOnTheNextStart) {
    {
        GameRun first(file);
        S::totalDelivery = 7;
        S::currentMoney = 1460;
        S::highScore = 880;
        // Writes the fields to the store. The next run resets the statics, so without this call
        // the values set above would be lost.
        first.state().SetPrefabs_All();
    }
    GameRun second(file);
    EXPECT_EQ(S::currentMoney, 1460);
    EXPECT_EQ(S::highScore, 880);
    EXPECT_EQ(S::totalDelivery, 7);
    EXPECT_EQ(second.prefs().getInt("totalDelivery"), 7);
}

// Launch after launch a player drives, crashes and delivers; each launch
// begins where the last one saved, and the save on entering the garage
// (before any new play) writes back what was stored, never less.
TEST_F(StaticValuesFixture, LifetimeTotalsGrowAcrossLaunches) {
    struct Launch {
        int metres, crashes, deliveries;
    };
    const Launch launches[] = {{9096, 59, 34}, {120, 0, 1}, {0, 3, 0}, {25000, 41, 12}};
    int metres = 0, crashes = 0, deliveries = 0;
    for (std::size_t i = 0; i < std::size(launches); ++i) {
        SCOPED_TRACE("launch " + std::to_string(i + 1));
        GameRun run(file);
        // Nothing has been played in this launch yet, so the totals must equal the sum of the
        // launches before it.
        EXPECT_EQ(S::totalDistance, metres);
        EXPECT_EQ(S::totalCrash, crashes);
        EXPECT_EQ(S::totalDelivery, deliveries);

        run.state().SetPrefabs_All();  // the garage, on the way to the round
        // Were the totals not restored at the start, this save would have written zeros over the
        // stored ones.
        EXPECT_EQ(run.prefs().getInt("totalDistance"), metres);
        EXPECT_EQ(run.prefs().getInt("totalCrash"), crashes);
        EXPECT_EQ(run.prefs().getInt("totalDelivery"), deliveries);

        S::totalDistance += launches[i].metres;
        S::totalCrash += launches[i].crashes;
        S::totalDelivery += launches[i].deliveries;
        metres += launches[i].metres;
        crashes += launches[i].crashes;
        deliveries += launches[i].deliveries;
        // Saves the totals just raised. The run ends with the loop's round, so the next launch
        // opens the file after this one has closed it.
        run.rt.applicationQuit();
    }
    GameRun last(file);
    // The sums of the table: 9096 + 120 + 0 + 25000 metres, 59 + 0 + 3 + 41 crashes and 34 + 1 + 0
    // + 12 deliveries.
    EXPECT_EQ(S::totalDistance, 34216);
    EXPECT_EQ(S::totalCrash, 103);
    EXPECT_EQ(S::totalDelivery, 47);
}

// Totals a later start cannot trust: a missing key reads as 0, a negative one
// as 0, and the engines owned never fall below the stock one.
TEST_F(StaticValuesFixture, DamagedTotalsReadAsNoProgress) {
    struct Case {
        const char* key;
        int* field;
        int stored;
        // The value after the start: negative totals become 0 and totalCarValue is at least 1, so
        // -2 and 0 give 1 while 3 stays 3.
        int read;
    };
    const Case cases[] = {
        {"totalCrash", &S::totalCrash, -4, 0},        {"totalDistance", &S::totalDistance, -1, 0},
        {"totalDelivery", &S::totalDelivery, -70, 0}, {"totalCarValue", &S::totalCarValue, -2, 1},
        {"totalCarValue", &S::totalCarValue, 0, 1},   {"totalCarValue", &S::totalCarValue, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " + std::to_string(c.stored));
        fs::remove_all(dir);
        {
            Log log;
            auto store = SettingsStore::open(file, log);
            // Makes the run a later start; without this key it would write the defaults over the
            // total under test.
            store->setInt("isSound", 1);
            store->setInt(c.key, c.stored);
        }
        GameRun run(file);
        EXPECT_EQ(*c.field, c.read);
    }
    fs::remove_all(dir);
    {
        Log log;
        auto store = SettingsStore::open(file, log);
        // The only key in the file, so each total is read as missing.
        store->setInt("isSound", 1);
    }
    GameRun missing(file);
    EXPECT_EQ(S::totalCrash, 0);
    EXPECT_EQ(S::totalCarValue, 1);
}

// Money and best score earned since the last save survive closing the
// window and losing the focus (the app sent to the background).
TEST_F(StaticValuesFixture, ProgressIsWrittenOnQuitAndOnFocusLoss) {
    struct Way {
        const char* name;
        void (*leave)(Runtime&);
    };
    const Way ways[] = {{"quit", [](Runtime& rt) { rt.applicationQuit(); }},
                        {"focus lost", [](Runtime& rt) { rt.applicationFocus(false); }}};
    int money = 1500;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        {
            GameRun run(file);
            run.frames(1);
            // Each way of leaving gets new numbers, 1501 with 3002 and then 1502 with 3004, so the
            // second cannot pass on what the first one saved.
            S::currentMoney = ++money;
            S::highScore = money * 2;
            run.rt.applicationFocus(true);  // gaining the focus writes nothing
            // Shows that the value was not stored before the game is left, so the save found below
            // comes from leaving it.
            EXPECT_NE(run.prefs().getInt("currentMoney"), money);
            way.leave(run.rt);
            // On disk already, while the game still runs: a phone may end it now.
            Log log;
            // A second connection, opened while the run still holds its own, sees only what has
            // really reached the file.
            auto reader = SettingsStore::open(file, log);
            EXPECT_EQ(reader->getInt("currentMoney"), money);
        }
        GameRun next(file);
        EXPECT_EQ(S::currentMoney, money);
        EXPECT_EQ(S::highScore, money * 2);
    }
}

TEST_F(StaticValuesFixture, OnlyIsSoundMarksAFirstStart) {
    {
        Log log;
        auto store = SettingsStore::open(file, log);
        store->setInt("isSound", 0);
        store->setInt("highScore", 5);
    }
    GameRun run(file);
    // The default of 1000 belongs to a first start; here the missing key simply reads as 0.
    EXPECT_EQ(S::currentMoney, 0) << "no stored money: a later start begins with 0";
    EXPECT_EQ(S::highScore, 5);
    // A later start does not fill in keys that are missing from the file.
    EXPECT_FALSE(run.prefs().hasKey("currentMoney"));
}

TEST_F(StaticValuesFixture, ValuesOutliveSceneLoadsButOnlyTheFirstStartStoresTheScore) {
    {
        GameRun run(file);
        S::currentScore = 150;
        S::currentMoney = 1234;
        run.rt.loadScene("Scene_Other");
        // Lets the requested scene load take place before the objects are looked up.
        run.frames(2);
        EXPECT_NE(run.rt.find("Other"), nullptr) << "the other scene is loaded";
        EXPECT_NE(run.rt.find("Controller_StaticValues"), nullptr) << "kept across scene loads";
        EXPECT_EQ(S::currentScore, 150);
        EXPECT_EQ(S::currentMoney, 1234);
    }
    GameRun next(file);
    // The first start stored 0, and nothing saved the 150 afterwards.
    EXPECT_EQ(S::currentScore, 0) << "only the first start writes currentScore";
    // The run ended without a quit or a loss of focus, so 1234 was never written and the first
    // start's 1000 is still in the file.
    EXPECT_EQ(S::currentMoney, 1000) << "money is kept by SetPrefabs_All, not by a scene load";
}

TEST_F(StaticValuesFixture, PlayClockRunsOnlyWhilePlaying) {
    GameRun run(file);
    struct Case {
        std::uint8_t state;
        bool runs;
    };
    const Case cases[] = {{S::GAME_PLAY, true},  {S::GAME_IDLE, false}, {S::GAME_PAUSE, false},
                          {S::GAME_OVER, false}, {S::NONE, false},      {S::NOT_IN_SCENE, false}};
    for (const Case& c : cases) {
        S::currentGameState = c.state;
        // The clock runs on from case to case, so only the difference over the 60 frames is
        // compared.
        const float before = S::currentTime;
        run.frames(60);
        // The state is a byte, which a stream would print as a character; the cast shows its
        // number.
        EXPECT_NEAR(S::currentTime - before, c.runs ? 1.0f : 0.0f, 1e-3f) << int(c.state);
    }
    // Once the clock passes the achievement check time, it moves a gap ahead.
    EXPECT_FLOAT_EQ(run.state().AchieCheckTime, 2.0f);
    S::currentGameState = S::GAME_PLAY;
    // The clock stands at about 1 second after the playing case above, and 150 frames add 2.5. It
    // passes 2.0 on the way, which moves the check time to about 4.0, ahead of the 3.5 reached.
    // The tolerance covers passing the mark up to a frame late.
    run.frames(150);
    EXPECT_GT(run.state().AchieCheckTime, S::currentTime);
    EXPECT_NEAR(run.state().AchieCheckTime, 4.0f, 0.05f);
}

TEST_F(StaticValuesFixture, MusicFollowsTheStoredSoundSwitch) {
    // Only exactly 1 turns the music on; 7 stands for any other number and counts as off.
    for (const int sound : {1, 0, 7}) {
        {
            Log log;
            auto store = SettingsStore::open(file, log);
            store->setInt("isSound", sound);
        }
        GameRun run(file);
        // The clip is given before the first frame, so there is something to play when that frame
        // runs.
        run.music().setClip(std::make_shared<AudioClip>(AudioClip{"music", 8000, 1, std::vector<std::int16_t>(800)}));
        run.frames(1);
        EXPECT_EQ(run.music().isPlaying(), sound == 1) << sound;
        EXPECT_EQ(run.music().mute(), sound != 1) << sound;
    }
}

TEST_F(StaticValuesFixture, SaveOperationsWriteTheirKeys) {
    GameRun run(file);
    S::isSound = 0;
    S::totalTime = 42;
    // Capturing starts after the start-up, so only lines from the two saves are counted.
    LogCapture log(run.rt.log());
    run.state().SetPrefab_isSound();
    run.state().SetPrefab_totalTime();
    // The sound save logs its key and value run together, and the time save logs nothing.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"isSound0"}));
    ASSERT_TRUE(run.prefs().flush());
    auto reopened = SettingsStore::open(file, run.rt.log());
    EXPECT_EQ(reopened->getInt("isSound"), 0);
    // The time reaches the file here although a later start does not read it back into the field.
    EXPECT_EQ(reopened->getInt("totalTime"), 42);
}

}  // namespace
}  // namespace taxi
