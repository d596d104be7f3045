// The run report: the global state under its own names, the timing figures
// and what report sources add.
#include <gtest/gtest.h>

#include "app/RunReport.h"
#include "menus/StoredArrays.h"
#include "platform/core/Json.h"
#include "platform/core/ReportSource.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

// Stands in for a scene object with figures of its own: the report takes them in through the
// ReportSource interface.
class Deliveries : public ReportSource {
public:
    // The quotes inside the note are there to make the writer escape them; unescaped they would
    // end the JSON string early.
    void writeReport(JsonWriter& out) const override { out.field("deliveries", 9).field("note", "a \"quoted\" text"); }
};

// The state is static, so it is reset first for known values and again as soon as the report is
// built. The checks then work on the finished text, and a failed assertion cannot leave 1460
// behind for another test.
TEST(RunReport, HoldsTheStateTheTimingAndTheScenesFigures) {
    Controller_StaticValues::ResetStatics();
    Controller_StaticValues::currentMoney = 1460;
    Runtime rt;
    rt.createObject("Round").addComponent<Deliveries>();
    // The first two figures come back below as 10 frames and 0.5 simulated seconds.
    const std::string json = buildRunReport(rt, RunFigures{10, 0.5, 0.01});
    Controller_StaticValues::ResetStatics();

    ASSERT_EQ(json.front(), '{');
    ASSERT_EQ(json.back(), '}');
    for (const char* field : {"\"currentMoney\":1460", "\"currentGameState\":5", "\"frames\":10",
                              "\"simulatedSeconds\":0.5", "\"deliveries\":9", "\"note\":\"a \\\"quoted\\\" text\"",
                              "\"currentRound_TimeLimit\":1", "\"Points_L\":11", "\"isSound\":0"})
        EXPECT_NE(json.find(field), std::string::npos) << field;
    // Every static field once: 73 fields of state, then the rest.
    EXPECT_EQ(json.find("\"currentMoney\""), json.rfind("\"currentMoney\""));
}

TEST(RunReport, ShowsTheGaragesStoredLevels) {
    Runtime rt;
    SettingsStore& store = rt.addService(SettingsStore::inMemory(rt.log()));
    StoredArrays arrays(store, rt.log());
    // One entry for each level, 1 for owned. The report lists the positions that hold 1, so 1, 1,
    // 0, 1 becomes 0,1,3.
    const std::int32_t owned[] = {1, 1, 0, 1};
    ASSERT_TRUE(arrays.SetIntArray("speed_TotalUnlocked", owned));
    store.setInt("speed_CurrentSelected", 3);
    // A damaged entry must not spoil its neighbours: speed still shows its levels. No choice is
    // stored for steer, so its chosen level is 0.
    store.setString("steer_TotalUnlocked", "not an array");
    const std::string json = buildRunReport(rt, RunFigures{});
    EXPECT_NE(json.find("\"speed\":{\"chosen\":3,\"owned\":\"0,1,3\"}"), std::string::npos) << json;
    // What cannot be read shows as nothing owned.
    EXPECT_NE(json.find("\"steer\":{\"chosen\":0,\"owned\":\"\"}"), std::string::npos) << json;
}

}  // namespace
}  // namespace taxi
