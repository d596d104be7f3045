// The taxi's health is kept between launches under "totalCarHealth".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/EngineScene.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using S = Controller_StaticValues;

// Starts the game twice per case on one settings file and checks the health the second start
// shows. The first start writes the defaults, after which a case may store a health of its own.
// The health is a static field that outlives a Runtime, so it is reset between the starts and
// again when a test ends.
struct CarHealthStore : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("taxi-health-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "p.db";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        S::ResetStatics();
    }
    /// One start of the game on the settings file, into the start-up scene.
    void startWith(Runtime& rt) {
        rt.addService(SettingsStore::open(file, rt.log()));
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.loadSceneImmediately("Scene_Engine");
    }
};

TEST_F(CarHealthStore, ALaterStartFindsTheTaxiAsItWasLeft) {
    const struct {
        bool stored;
        int value;
        // What the later start must show. Stored values are held to 0 to 100, so 250 gives 100 and
        // -5 gives 0. A stored 0 stays 0, while no stored value gives full health.
        int health;
    } kCases[] = {
        {true, 37, 37}, {true, 0, 0}, {true, 100, 100}, {false, 0, 100}, {true, 250, 100}, {true, -5, 0},
    };
    for (const auto& c : kCases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            Runtime first;
            S::ResetStatics();
            startWith(first);  // the first start writes its defaults
            EXPECT_EQ(S::totalCarHealth, 100);
            if (c.stored) (void)first.service<SettingsStore>()->setInt("totalCarHealth", c.value);
        }
        S::ResetStatics();
        // No case expects 55, so a start that left the field alone would fail every one.
        S::totalCarHealth = 55;
        Runtime later;
        startWith(later);
        EXPECT_EQ(S::totalCarHealth, c.health) << (c.stored ? "stored " : "no key ") << c.value;
    }
}

}  // namespace
}  // namespace taxi
