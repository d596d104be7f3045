// The achievement manager in a running scene: stored levels, the periodic
// check of the lifetime counters, its messages, the licence step at start-up
// and the badges of the achievements page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/Log.h"
#include "content/EngineScene.h"
#include "menus/Controller_AchieManager.h"
#include "menus/StoredArrays.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Label.h"
#include "round/Controller_Message.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using S = Controller_StaticValues;

const char* const kKeys[] = {"achie_OpenCrash", "achie_OpenDistance", "achie_OpenDelivary", "achie_OpenCarValue",
                             "totalLicence"};

void buildPage(Runtime& r) {
    GameObject& root = r.createObject("UI Root");
    GameObject& page = r.createObject("Achievment", &root);
    for (int n = 1; n <= 16; ++n) r.createObject("isLocked", &r.createObject("Achi_" + std::to_string(n), &page));
}

void buildBanner(Runtime& r) {
    GameObject& centre = r.createObject("MessageCentre", r.find("UI Root"));
    GameObject& banner = r.createObject("Sprite_LowerMessage", &centre);
    r.createObject("message", &banner).addComponent<Label>();
    r.createObject("Controller_Message").addComponent<Controller_Message>();
}

// One run of the program on a settings file: a scene with the achievements
// page, optionally the message banner, and the manager.
struct GameRun {
    Runtime rt;
    explicit GameRun(const fs::path& prefs, bool withBanner = true) {
        rt.addService(SettingsStore::open(prefs, rt.log()));
        rt.registerScene("Scene_Test", [withBanner](Runtime& r) {
            buildPage(r);
            if (withBanner) buildBanner(r);
            r.createObject("Controller_AchieManager").addComponent<Controller_AchieManager>();
        });
        rt.registerScene("Scene_Menu", buildPage);
        rt.loadSceneImmediately("Scene_Test");
    }
    SettingsStore& prefs() { return *rt.service<SettingsStore>(); }
    Controller_AchieManager& manager() {
        return *rt.find("Controller_AchieManager")->getComponent<Controller_AchieManager>();
    }
    void frame() { rt.frame(1.0f / 60.0f); }
    // The next periodic check: the play clock reaches the manager's next check time.
    void check() {
        S::currentTime = manager().achieCheckTime;
        frame();
    }
    Label& banner() { return *rt.find("UI Root/MessageCentre/Sprite_LowerMessage/message")->getComponent<Label>(); }
    bool locked(int badge) {
        return rt.findIncludingInactive("UI Root/Achievment/Achi_" + std::to_string(badge) + "/isLocked")->activeSelf();
    }
};

struct AchieManagerFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("taxi-achie-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "p.db";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        S::ResetStatics();
    }
    void TearDown() override {
        fs::remove_all(dir);
        S::ResetStatics();
    }
    // Stored levels as a previous run left them: distance, crash, delivery, engine, licence.
    void storeLevels(int distance, int crash, int delivery, int engine, int licence) {
        Runtime rt;
        auto store = SettingsStore::open(file, rt.log());
        SettingsStore::Batch batch(*store);
        store->setInt("achie_OpenCrash", crash);
        store->setInt("achie_OpenDistance", distance);
        store->setInt("achie_OpenDelivary", delivery);
        store->setInt("achie_OpenCarValue", engine);
        store->setInt("totalLicence", licence);
    }
};

TEST_F(AchieManagerFixture, FirstStartStoresTheDefaultsAndLaterStartsReadThem) {
    {
        GameRun first(file);
        const int expected[] = {0, 0, 0, 0, 1};
        for (std::size_t i = 0; i < std::size(kKeys); ++i) {
            EXPECT_TRUE(first.prefs().hasKey(kKeys[i])) << kKeys[i];
            EXPECT_EQ(first.prefs().getInt(kKeys[i]), expected[i]) << kKeys[i];
        }
        EXPECT_EQ(first.manager().totalLicence, 1);
    }
    storeLevels(2, 3, 1, 4, 6);
    GameRun later(file);
    const Controller_AchieManager& m = later.manager();
    EXPECT_EQ(m.achie_OpenDistance, 2);
    EXPECT_EQ(m.achie_OpenCrash, 3);
    EXPECT_EQ(m.achie_OpenDelivary, 1);
    EXPECT_EQ(m.achie_OpenCarValue, 4);
    EXPECT_EQ(m.totalLicence, 6);
    EXPECT_EQ(m.GetLice(), 6);
    EXPECT_EQ(S::totalLicence, 6) << "mirrored for the fares";
}

struct LadderWalk {
    const char* key;
    int* counter;
    int thresholds[4];        // lifetime totals
    const char* messages[4];  // "" for a silent step
};

// The totals only grow: each step needs its lifetime total, and no step sets
// a total back.
TEST_F(AchieManagerFixture, EveryLadderStepsFourTimesOnItsLifetimeTotal) {
    const LadderWalk walks[] = {
        {"achie_OpenDistance",
         &S::totalDistance,
         {1000, 10000, 50000, 100000},
         {"You Unlocked SMART RIDER Achievement", "You Unlocked CRAZY RUNNER Achievement",
          "You Unlocked AMAZING RUN Achievement", "You Unlocked DOWNTOWN CHASER Achievement"}},
        {"achie_OpenCrash",
         &S::totalCrash,
         {5, 10, 50, 100},
         {"You Unlocked LITTLE WRECKER Achievement", "You Unlocked ROAD SLAMMER Achievement",
          "You Unlocked DEMOLISHER Achievement", "You Unlocked DOWNTOWN CRUSHER Achievement"}},
        {"achie_OpenDelivary",
         &S::totalDelivery,
         {10, 50, 250, 1000},
         {"You Unlocked FIRST MET Achievement", "You Unlocked TOWN TRAVELLER Achievement",
          "You Unlocked PEOPLE'S CHOICE  Achievement", "You Unlocked DOWNTOWN CHAUFFEUR Achievement"}},
        {"achie_OpenCarValue",
         &S::totalCarValue,
         {1, 2, 3, 4},
         {"", "You Unlocked LATINO HEAT Achievement", "You Unlocked BULL DOG  Achievement",
          "You Unlocked HOT STREAK Achievement"}},
    };
    GameRun run(file);
    run.frame();  // the first check: the stock engine is the silent engine step 1
    EXPECT_EQ(run.prefs().getInt("achie_OpenCarValue"), 1);
    EXPECT_EQ(run.banner().text(), "");
    for (const LadderWalk& w : walks) {
        const bool engine = w.counter == &S::totalCarValue;
        for (int step = engine ? 1 : 0; step < 4; ++step) {
            SCOPED_TRACE(std::string(w.key) + " step " + std::to_string(step + 1));
            run.banner().setText("");
            *w.counter = w.thresholds[step] - 1;
            run.check();
            EXPECT_EQ(run.prefs().getInt(w.key), step);
            EXPECT_EQ(run.banner().text(), "");

            *w.counter = w.thresholds[step];
            run.check();
            EXPECT_EQ(run.prefs().getInt(w.key), step + 1);
            EXPECT_EQ(*w.counter, w.thresholds[step]) << "the total is kept";
            EXPECT_EQ(run.banner().text(), w.messages[step]);
        }
        // Level 4 is final.
        *w.counter = w.thresholds[3] * 10;
        run.check();
        EXPECT_EQ(run.prefs().getInt(w.key), 4);
        EXPECT_EQ(*w.counter, w.thresholds[3] * 10);
    }
    const Controller_AchieManager& m = run.manager();
    EXPECT_EQ(m.achie_OpenDistance + m.achie_OpenCrash + m.achie_OpenDelivary + m.achie_OpenCarValue, 16);
}

TEST_F(AchieManagerFixture, ChecksFollowThePlayClockOneStepPerLadderEach) {
    S::totalDistance = 25000;
    GameRun run(file);
    Controller_AchieManager& m = run.manager();
    run.frame();  // first frame: next check time 0 is due at once
    EXPECT_EQ(m.achie_OpenDistance, 1);
    EXPECT_EQ(S::totalDistance, 25000);
    EXPECT_EQ(run.banner().text(), "You Unlocked SMART RIDER Achievement");
    EXPECT_FLOAT_EQ(m.achieCheckTime, 2);

    S::totalDistance = 1000000;  // enough for every later step, but one step per check
    S::currentTime = 1.9f;
    run.frame();
    EXPECT_EQ(m.achie_OpenDistance, 1);
    S::currentTime = 2.0f;
    run.frame();
    EXPECT_EQ(m.achie_OpenDistance, 2);
    EXPECT_EQ(S::totalDistance, 1000000);
    EXPECT_FLOAT_EQ(m.achieCheckTime, 4);

    // A restart puts the play clock back to 0; the next check still waits for 4.
    S::currentTime = 0;
    S::totalCrash = 50;
    run.frame();
    EXPECT_EQ(m.achie_OpenCrash, 0);
    S::currentTime = 4;
    run.frame();
    EXPECT_EQ(m.achie_OpenCrash, 1);
    EXPECT_EQ(m.achie_OpenDistance, 3);

    // All four ladders in one check, in the order distance, crash, delivery, engine.
    S::totalCrash = 100;
    S::totalDelivery = 10;
    S::totalCarValue = 2;
    run.check();
    EXPECT_EQ(m.achie_OpenDistance, 4);
    EXPECT_EQ(m.achie_OpenCrash, 2);
    EXPECT_EQ(m.achie_OpenDelivary, 1);
    EXPECT_EQ(m.achie_OpenCarValue, 2);
    EXPECT_EQ(run.banner().text(), "You Unlocked LATINO HEAT Achievement");  // the last one shown
}

// Saves from before the totals were kept hold levels whose totals were lost,
// and engines bought whose count was lost: a start raises each total to what
// its level proves and the engine total to the engines the garage holds.
TEST_F(AchieManagerFixture, AStartRaisesLostTotalsToTheProgressOnRecord) {
    struct Case {
        const char* name;
        int distanceLevel, crashLevel, deliveryLevel, engineLevel;
        const char* topSpeedOwned;                 // stored garage array, or null
        int metres, crashes, deliveries, engines;  // totals before the start
        int wantMetres, wantCrashes, wantDeliveries, wantEngines;
    };
    const Case cases[] = {
        {"levels 2, 1, 3, 0 with totals lost", 2, 1, 3, 0, nullptr, 0, 0, 0, 1, 10000, 5, 250, 1},
        {"totals ahead of the levels stay", 1, 0, 1, 0, nullptr, 9096, 59, 34, 1, 9096, 59, 34, 1},
        {"final levels", 4, 4, 4, 4, nullptr, 0, 0, 0, 0, 100000, 100, 1000, 4},
        {"all three engines bought, count lost", 0, 0, 0, 2, "AQEAAAABAAAAAQAAAAEAAAA=", 0, 0, 0, 1, 0, 0, 0, 4},
        {"top-speed level 2 only bought", 0, 0, 0, 0, "AQEAAAAAAAAAAQAAAAAAAAA=", 0, 0, 0, 0, 0, 0, 0, 2},
        {"a damaged garage array counts the stock engine", 0, 0, 0, 0, "AQEAAAAB", 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        storeLevels(c.distanceLevel, c.crashLevel, c.deliveryLevel, c.engineLevel, 1);
        if (c.topSpeedOwned) {
            Runtime rt;
            SettingsStore::open(file, rt.log())->setString("speed_TotalUnlocked", c.topSpeedOwned);
        }
        S::totalDistance = c.metres;
        S::totalCrash = c.crashes;
        S::totalDelivery = c.deliveries;
        S::totalCarValue = c.engines;
        GameRun run(file);
        EXPECT_EQ(S::totalDistance, c.wantMetres);
        EXPECT_EQ(S::totalCrash, c.wantCrashes);
        EXPECT_EQ(S::totalDelivery, c.wantDeliveries);
        EXPECT_EQ(S::totalCarValue, c.wantEngines);
    }
}

TEST_F(AchieManagerFixture, AQuietCheckDoesNotAllocate) {
    GameRun run(file);
    run.frame();
    Controller_AchieManager& m = run.manager();
    S::totalDistance = 999;
    S::currentTime = m.achieCheckTime;
    test::AllocationScope scope;
    m.update();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(m.achieCheckTime, S::currentTime);  // the check did run
}

TEST_F(AchieManagerFixture, AStartTakesOneLicenceStep) {
    storeLevels(1, 1, 0, 0, 1);  // qualifies for licences 2 and 3
    {
        GameRun run(file);
        run.frame();
        EXPECT_EQ(run.manager().totalLicence, 2);
        EXPECT_EQ(S::currentCat, 2);
        EXPECT_EQ(S::totalLicence, 2) << "the fares follow the licence";
        EXPECT_EQ(run.prefs().getInt("totalLicence"), 2);
        EXPECT_FALSE(run.prefs().hasKey("currentCat"));  // the fare class is not stored here
        run.frame();
        EXPECT_EQ(run.manager().totalLicence, 2);  // once per start, not per frame
    }
    GameRun next(file);
    next.frame();
    EXPECT_EQ(next.manager().totalLicence, 3);
    EXPECT_EQ(S::currentCat, 3);
}

TEST_F(AchieManagerFixture, LicenceNineNeverChanges) {
    storeLevels(4, 4, 4, 4, 9);
    GameRun run(file);
    run.frame();
    EXPECT_EQ(run.manager().GetLice(), 9);
    EXPECT_EQ(run.prefs().getInt("totalLicence"), 9);
    EXPECT_EQ(S::currentCat, 1);
}

TEST_F(AchieManagerFixture, OpeningThePageUncoversTheUnlockedBadgesOnly) {
    storeLevels(2, 0, 0, 0, 1);
    GameRun run(file);
    run.manager().OpenAchie();
    for (int badge = 1; badge <= 16; ++badge) EXPECT_EQ(run.locked(badge), badge > 2) << "badge " << badge;

    // The page reloads the stored levels each time it opens.
    run.prefs().setInt("achie_OpenCrash", 1);
    run.prefs().setInt("achie_OpenCarValue", 1);
    run.manager().OpenAchie();
    EXPECT_EQ(run.manager().achie_OpenCrash, 1);
    EXPECT_FALSE(run.locked(5));
    EXPECT_FALSE(run.locked(13));
    EXPECT_TRUE(run.locked(6));
    EXPECT_TRUE(run.locked(14));

    // Back in the menu later: the manager survived the scene load and finds the new page.
    run.rt.loadSceneImmediately("Scene_Menu");
    ASSERT_NE(run.rt.find("Controller_AchieManager"), nullptr);
    EXPECT_TRUE(run.locked(1));
    run.manager().OpenAchie();
    for (int badge = 1; badge <= 16; ++badge)
        EXPECT_EQ(run.locked(badge), !(badge <= 2 || badge == 5 || badge == 13)) << "badge " << badge;
}

TEST_F(AchieManagerFixture, AStepWithoutAMessageBannerIsStillStored) {
    S::totalCrash = 50;
    GameRun run(file, false);
    LogCapture logged(run.rt.log());
    run.frame();
    EXPECT_EQ(run.manager().achie_OpenCrash, 1);
    EXPECT_EQ(run.prefs().getInt("achie_OpenCrash"), 1);
    EXPECT_TRUE(logged.contains("LITTLE WRECKER"));
}

// One launch of the game from its start-up scene: the global state and the
// manager load what the last launch saved.
struct Launch {
    Runtime rt;
    explicit Launch(const fs::path& prefs) {
        S::ResetStatics();
        rt.addService(SettingsStore::open(prefs, rt.log()));
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.loadSceneImmediately("Scene_Engine");
        rt.frame(1.0f / 60.0f);  // the licence step, then the first check
    }
    Controller_AchieManager& manager() {
        return *rt.find("Controller_AchieManager")->getComponent<Controller_AchieManager>();
    }
    S& state() { return *rt.find("Controller_StaticValues")->getComponent<S>(); }
    SettingsStore& prefs() { return *rt.service<SettingsStore>(); }
    // Top-speed levels bought in the garage, as it counts and stores them.
    void buyEngines(int count) {
        StoredArrays arrays(prefs(), rt.log());
        std::vector<std::int32_t> owned = arrays.GetIntArray("speed_TotalUnlocked");
        owned.resize(4, 0);
        owned[0] = 1;
        for (int level = 1; level <= 3 && count > 0; ++level)
            if (owned[static_cast<std::size_t>(level)] == 0) {
                owned[static_cast<std::size_t>(level)] = 1;
                ++S::totalCarValue;
                --count;
            }
        ASSERT_TRUE(arrays.SetIntArray("speed_TotalUnlocked", owned));
        state().SetPrefabs_All();
    }
    void checks(int n) {
        for (int i = 0; i < n; ++i) {
            S::currentTime = manager().achieCheckTime;
            rt.frame(1.0f / 60.0f);
        }
    }
};

// A player's launches one after another: every ladder reaches its last step
// and the licences climb one per launch up to 9, with progress made in
// every launch counting towards the next.
TEST_F(AchieManagerFixture, LaddersAndLicencesClimbAcrossLaunches) {
    struct Step {
        int metres, crashes, deliveries, engines;  // played or bought in this launch
        int distance, crash, delivery, engine;     // levels at its end
        int licence;                               // taken at its start
    };
    const Step steps[] = {
        {800, 3, 5, 0, 0, 0, 0, 1, 1},    {800, 3, 6, 1, 1, 1, 1, 2, 1},    {0, 0, 0, 0, 1, 1, 1, 2, 2},
        {10000, 10, 0, 0, 2, 2, 1, 2, 3}, {50000, 0, 50, 0, 3, 2, 2, 2, 4}, {100000, 50, 0, 2, 4, 3, 2, 4, 5},
        {0, 0, 500, 0, 4, 3, 3, 4, 6},    {0, 0, 0, 0, 4, 3, 3, 4, 7},      {0, 100, 1000, 0, 4, 4, 4, 4, 8},
        {0, 0, 0, 0, 4, 4, 4, 4, 9},      {0, 0, 0, 0, 4, 4, 4, 4, 9},
    };
    int metres = 0, crashes = 0, deliveries = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& st = steps[i];
        SCOPED_TRACE("launch " + std::to_string(i + 1));
        Launch launch(file);
        EXPECT_EQ(launch.manager().totalLicence, st.licence);
        EXPECT_EQ(S::totalDistance, metres);
        EXPECT_EQ(S::totalCrash, crashes);
        EXPECT_EQ(S::totalDelivery, deliveries);
        launch.state().SetPrefabs_All();  // the garage on the way to the round
        launch.buyEngines(st.engines);
        S::totalDistance += st.metres;
        S::totalCrash += st.crashes;
        S::totalDelivery += st.deliveries;
        metres += st.metres;
        crashes += st.crashes;
        deliveries += st.deliveries;
        launch.checks(4);
        const Controller_AchieManager& m = launch.manager();
        EXPECT_EQ(m.achie_OpenDistance, st.distance);
        EXPECT_EQ(m.achie_OpenCrash, st.crash);
        EXPECT_EQ(m.achie_OpenDelivary, st.delivery);
        EXPECT_EQ(m.achie_OpenCarValue, st.engine);
        launch.rt.applicationQuit();
    }
    EXPECT_EQ(S::totalCarValue, 4) << "the stock engine and three bought";
}

TEST_F(AchieManagerFixture, TheStartUpSceneCarriesTheManagerForTheWholeRun) {
    S::ResetStatics();
    Runtime rt;
    rt.addService(SettingsStore::open(file, rt.log()));
    rt.registerScene("Scene_Engine", buildEngineScene);
    rt.registerScene("Scene_Menu", buildPage);
    rt.loadSceneImmediately("Scene_Engine");
    rt.frame(1.0f / 60.0f);
    rt.loadSceneImmediately("Scene_Menu");
    GameObject* o = rt.find("Controller_AchieManager");
    ASSERT_NE(o, nullptr);
    auto* m = o->getComponent<Controller_AchieManager>();
    ASSERT_NE(m, nullptr);
    // A first start: the stock engine is the silent first engine step.
    EXPECT_EQ(m->achie_OpenCarValue, 1);
    EXPECT_EQ(S::totalCarValue, 1);
    EXPECT_TRUE(rt.service<SettingsStore>()->hasKey("achie_OpenCrash"));
}

}  // namespace
}  // namespace taxi
