// The taxi's health: what an impact takes at each repair level, what the
// workshop mends after a round, and that both are kept in the stored settings.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "round/TaxiHealth.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

// Follows the taxi's health from a single impact to the mending after a round. The first three
// tests call the static rules directly with numbers; the fixture then runs the component on a car,
// where impacts lower the shared health static, frames in play add up the time, and destroying the
// car mends by that time. Both changes must also reach the settings store, which the tests read
// back.
TEST(TaxiHealthRules, AnImpactTakesHealthByItsSpeedAndTheRepairLevel) {
    const struct {
        float speedChange;
        int level;
        int damage;
    } kCases[] = {
        {10, 0, 12}, {10, 1, 9},   {10, 2, 6}, {10, 3, 4},  {20, 0, 24},  {20, 3, 7},
        {4, 0, 5},   {0.5f, 0, 1}, {0, 2, 1},  {10, 7, 12}, {10, -1, 12},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TaxiHealth::impactDamage(c.speedChange, c.level), c.damage)
            << c.speedChange << " m/s, level " << c.level;
}

TEST(TaxiHealthRules, EachRepairLevelIsTougherAndMendsMore) {
    for (int level = 1; level < 4; ++level) {
        EXPECT_LT(TaxiHealth::repairLevel(level).damageTaken, TaxiHealth::repairLevel(level - 1).damageTaken) << level;
        EXPECT_GT(TaxiHealth::repairLevel(level).mendPerRound, TaxiHealth::repairLevel(level - 1).mendPerRound)
            << level;
    }
}

TEST(TaxiHealthRules, TheWorkshopMendsByRepairLevelAndTimePlayed) {
    // A full round is 120 seconds and longer play earns no more: level 0 mends 20, so 60 seconds
    // give 10 and 600 still give 20. Health stops at 100, so 95 at level 1 gains only 5.
    const struct {
        int health, level;
        float playSeconds;
        int after;
    } kCases[] = {
        {50, 0, 120, 70},  {50, 0, 60, 60},  {50, 0, 600, 70}, {50, 1, 120, 90},  {20, 2, 120, 90},
        {10, 3, 130, 100}, {50, 3, 60, 100}, {50, 1, 0, 50},   {95, 1, 300, 100}, {0, 0, 6, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TaxiHealth::mended(c.health, c.level, c.playSeconds), c.after)
            << c.health << " at level " << c.level << " after " << c.playSeconds << " s";
}

struct TaxiHealthRound : ::testing::Test {
    Runtime rt;
    SettingsStore* prefs = nullptr;
    GameObject* car = nullptr;
    TaxiHealth* health = nullptr;

    void SetUp() override {
        S::ResetStatics();
        // The store lives in memory, so no test reads or leaves settings on disk.
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        car = &rt.createObject("Car");
        health = &car->addComponent<TaxiHealth>();
        S::currentGameState = S::GAME_PLAY;
    }
    void TearDown() override { S::ResetStatics(); }
    void play(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 30 seconds are 1800 frames even if the
        // product lands just below.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) rt.frame(1.0f / 60.0f);
    }
};

TEST_F(TaxiHealthRound, ImpactsTakeHealthDownToNothingAndAreStoredAtOnce) {
    S::carRepair = 2;
    health->takeImpact(10);
    EXPECT_EQ(S::totalCarHealth, 94);
    // No frame has run since the impact, so the value must have been stored within takeImpact
    // itself.
    EXPECT_EQ(prefs->getInt("totalCarHealth"), 94);
    for (int i = 0; i < 5; ++i) health->takeImpact(40);  // 24 each
    EXPECT_EQ(S::totalCarHealth, 0);
    EXPECT_EQ(prefs->getInt("totalCarHealth"), 0);
    EXPECT_EQ(health->impacts(), 6);
    // The hits add up to 6 + 5 * 24 = 126, but only health really lost is counted, which ends at
    // 100.
    EXPECT_EQ(health->damageTaken(), 100);
}

TEST_F(TaxiHealthRound, LeavingTheRoundMendsByThePlayTime) {
    S::totalCarHealth = 40;
    S::carRepair = 1;
    play(30);
    S::currentGameState = S::GAME_PAUSE;
    play(60);  // paused time does not count
    EXPECT_NEAR(health->playSeconds(), 30, 0.05f);
    // Mending happens when the car goes away, here while still paused; the frame after it lets the
    // runtime carry the removal through.
    rt.destroy(*car);
    rt.frame(1.0f / 60.0f);
    // Level 1 mends 40 over 120 seconds, so 30 seconds of play add 10 to the 40 left.
    EXPECT_EQ(S::totalCarHealth, 50) << "a quarter of the round's 40";
    EXPECT_EQ(prefs->getInt("totalCarHealth"), 50);
}

TEST_F(TaxiHealthRound, TheReportShowsTheRoundsDamage) {
    play(1);
    health->takeImpact(10);
    health->takeImpact(5);
    JsonWriter out;
    out.beginObject();
    health->writeReport(out);
    out.endObject();
    // At level 0 the impacts cost 12 and 6, 18 together. The searched text stops after that
    // number, so fields that follow it do not matter.
    EXPECT_NE(out.text().find("\"damage\":{\"healthAtStart\":100,\"impacts\":2,\"damageTaken\":18"), std::string::npos)
        << out.text();
}

}  // namespace
}  // namespace taxi
