// The run report: the global state under its own names, the timing figures
// and what report sources add.
#include <gtest/gtest.h>

#include "app/RunReport.h"
#include "platform/core/Json.h"
#include "platform/core/ReportSource.h"
#include "platform/core/Runtime.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

class Deliveries : public ReportSource {
public:
    void writeReport(JsonWriter& out) const override { out.field("deliveries", 9).field("note", "a \"quoted\" text"); }
};

TEST(RunReport, HoldsTheStateTheTimingAndTheScenesFigures) {
    Controller_StaticValues::ResetStatics();
    Controller_StaticValues::currentMoney = 1460;
    Runtime rt;
    rt.createObject("Round").addComponent<Deliveries>();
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

}  // namespace
}  // namespace taxi
