// Controller_PickDrop and Controller_PositionFinder on scene objects: waves,
// drop-point lookup by id, the chooser's groups, figure and beacons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "round/Controller_PickDrop.h"
#include "round/Controller_PositionFinder.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

// Controller_PickDrop with three pick lists and three drop lists of 10, 12 and 13 points. Tests
// set S::currentWave, call the controller directly and count which points are active, so no car or
// physics is involved.
struct PickDropScene : ::testing::Test {
    Runtime rt;
    Controller_PickDrop* pd = nullptr;
    std::vector<GameObject*> shortPicks, midPicks, longPicks;

    void SetUp() override {
        // The game values are static and outlive a test, so they are reset here and again in
        // TearDown to keep one test's wave and counters out of the next.
        S::ResetStatics();
        GameObject& host = rt.createObject("Controller_PickDrop");
        pd = &host.addComponent<Controller_PickDrop>();
        // Fills one list. With a keep list the points are named by prefix and index, such as
        // "mid_3"; without one the name is a bare number counted from firstId, because drop points
        // are found by name.
        auto make = [&](const std::string& prefix, int count, std::vector<ObjectRef>& into,
                        std::vector<GameObject*>* keep, int firstId) {
            for (int i = 0; i < count; ++i) {
                GameObject& o = rt.createObject(keep ? prefix + std::to_string(i) : std::to_string(firstId + i));
                into.push_back(&o);
                if (keep) keep->push_back(&o);
            }
        };
        make("short_", 10, pd->shortRangePickPoints, &shortPicks, 0);
        make("mid_", 12, pd->midRangePickPoints, &midPicks, 0);
        make("long_", 13, pd->longRangePickPoints, &longPicks, 0);
        make("", 10, pd->shortRangeDropPoints, nullptr, 0);
        // Gives the names "1000" to "1011", so the id minus 1000 is also the index in the list.
        make("", 12, pd->midRangeDropPoints, nullptr, 1000);
        make("", 13, pd->longRangeDropPoints, nullptr, 2000);
        // The last long drop answers to the largest long id.
        pd->longRangeDropPoints.back()->setName("2999");
        // The controller's start walks the lists, so this frame has to come after they are filled.
        rt.frame(0.02f);  // start: every point off
    }
    void TearDown() override { S::ResetStatics(); }

    static int activeCount(const std::vector<ObjectRef>& list) {
        int n = 0;
        for (const ObjectRef& o : list) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Counts active points among the first count entries, which must not exceed the list's size.
    // When this and activeCount give the same number, no point further back is lit.
    static int activeLeading(const std::vector<ObjectRef>& list, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += list[static_cast<std::size_t>(i)]->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(PickDropScene, StartSwitchesEveryPointOff) {
    for (auto* list : {&pd->shortRangePickPoints, &pd->midRangePickPoints, &pd->longRangePickPoints,
                       &pd->shortRangeDropPoints, &pd->midRangeDropPoints, &pd->longRangeDropPoints})
        EXPECT_EQ(activeCount(*list), 0);
}

TEST_F(PickDropScene, WaveFiveLightsTheFirstShuffledPoints) {
    S::currentWave = 5;
    // An arbitrary marker: if the wave touched the timer, 77 would be gone.
    S::currentRound_TimeLimit = 77;
    // A copy, because ShufflePoints reorders the controller's own list in place.
    const std::vector<ObjectRef> before = pd->shortRangePickPoints;
    pd->ShufflePoints();
    pd->ActivatePickPoints();
    EXPECT_NE(pd->shortRangePickPoints, before);
    EXPECT_EQ(activeLeading(pd->shortRangePickPoints, 5), 5);
    EXPECT_EQ(activeCount(pd->shortRangePickPoints), 5);
    EXPECT_EQ(activeLeading(pd->midRangePickPoints, 4), 4);
    EXPECT_EQ(activeCount(pd->midRangePickPoints), 4);
    EXPECT_EQ(activeCount(pd->longRangePickPoints), 0);
    // The sum over the three ranges, 5 + 4 + 0.
    EXPECT_EQ(S::totalPickAvailable, 9);
    EXPECT_EQ(S::totalDropAvailable, 9);
    EXPECT_EQ(S::currentRound_TimeLimit, 77);  // only wave 1 sets the timer
}

TEST_F(PickDropScene, WaveOneSetsTheTimerAndLaterWavesKeepLeftoverPoints) {
    S::currentWave = 1;
    pd->ShufflePoints();
    pd->ActivatePickPoints();
    EXPECT_EQ(S::currentRound_TimeLimit, 500);
    EXPECT_EQ(activeCount(pd->shortRangePickPoints), 9);

    // One short point is left over when wave 25 starts (2, 4, 6 points).
    GameObject* leftover = pd->shortRangePickPoints[8].get();
    for (int i = 0; i < 8; ++i) pd->shortRangePickPoints[static_cast<std::size_t>(i)]->setActive(false);
    S::currentWave = 25;
    pd->ShufflePoints();
    pd->ActivatePickPoints();
    EXPECT_TRUE(leftover->activeSelf());
    // Two points are lit from the front of the shuffled list. The count is 2 if the leftover
    // landed among them and 3 if it did not.
    EXPECT_GE(activeCount(pd->shortRangePickPoints), 2);
    EXPECT_EQ(activeCount(pd->midRangePickPoints), 4);
    EXPECT_EQ(activeCount(pd->longRangePickPoints), 6);
    // 2 + 4 + 6: the counter takes the planned numbers and does not add the leftover point.
    EXPECT_EQ(S::totalPickAvailable, 12);
}

TEST_F(PickDropScene, WaveZeroKeepsCountsAndCounters) {
    S::currentWave = 3;
    pd->ActivatePickPoints();
    // A marker that shows whether the next call writes the counter.
    S::totalPickAvailable = 4;
    for (const ObjectRef& p : pd->shortRangePickPoints) p->setActive(false);
    // Wave 0 brings no numbers of its own, so the 7 and 2 from wave 3 stay in force. The seven
    // short points are lit again, yet the total is left at 4.
    S::currentWave = 0;
    pd->ActivatePickPoints();
    EXPECT_EQ(pd->shortRangePick_Count, 7);
    EXPECT_EQ(pd->midRangePick_Count, 2);
    EXPECT_EQ(S::totalPickAvailable, 4);
    EXPECT_EQ(activeCount(pd->shortRangePickPoints), 7);
}

// The thousands of an id choose the list, and the name is then searched in that list alone: 7 is
// short, 1007 mid and 2999 long.
TEST_F(PickDropScene, DropPointByIdInItsClass) {
    pd->ActivateDropPoint(7);
    EXPECT_TRUE(pd->shortRangeDropPoints[7]->activeSelf());
    pd->ActivateDropPoint(1007);
    EXPECT_TRUE(pd->midRangeDropPoints[7]->activeSelf());
    pd->ActivateDropPoint(2999);
    EXPECT_TRUE(pd->longRangeDropPoints[12]->activeSelf());
    // Three calls leave three points lit, so lighting one drop point does not switch off another.
    EXPECT_EQ(activeCount(pd->shortRangeDropPoints) + activeCount(pd->midRangeDropPoints) +
                  activeCount(pd->longRangeDropPoints),
              3);
    // 3000 and more, unknown names and names of another class light nothing:
    // the mid-range id 1003 never finds a short-range drop named "1003".
    pd->shortRangeDropPoints[2]->setName("1003");
    pd->ActivateDropPoint(3000);
    pd->ActivateDropPoint(2012);  // renamed "2999" above
    pd->ActivateDropPoint(1003);
    EXPECT_FALSE(pd->shortRangeDropPoints[2]->activeSelf());
    EXPECT_TRUE(pd->midRangeDropPoints[3]->activeSelf());
    // Still only the point named "2999", so neither 3000 nor 2012 lit anything.
    EXPECT_EQ(activeCount(pd->longRangeDropPoints), 1);
}

// Twelve groups of candidate places for Controller_PositionFinder, plus the two beacons and the
// lady it moves and switches. The finder draws at random, so tests compare its results with the
// group, point and class it stores in the static values.
struct PositionFinderScene : ::testing::Test {
    Runtime rt;
    Controller_PositionFinder* pf = nullptr;
    GameObject* pickBeacon = nullptr;
    GameObject* dropBeacon = nullptr;
    GameObject* lady = nullptr;

    void SetUp() override {
        S::ResetStatics();
        // The number of child points in each group, by group index.
        const int candidates[] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};
        for (int g = 0; g < 12; ++g) {
            GameObject& group = rt.createObject("Points_" + std::to_string(g));
            for (int i = 0; i < candidates[g]; ++i) {
                GameObject& p = rt.createObject("p" + std::to_string(i), &group);
                // The coordinates encode the choice: point 1 of group 1 stands at (101, 3, 11), so
                // a beacon's position tells which group and child it was moved to.
                p.transform().setPosition({100.0f * g + i, 3, 10.0f * g + i});
            }
        }
        pickBeacon = &rt.createObject("beacon_PickUp");
        dropBeacon = &rt.createObject("beacon_Destination");
        lady = &rt.createObject("lady");
        pf = &rt.createObject("Finder").addComponent<Controller_PositionFinder>();
        pf->lady = lady;
        // Runs the finder's start once the scene is complete; both beacons are expected to be off
        // afterwards.
        rt.frame(0.02f);
    }
    void TearDown() override { S::ResetStatics(); }
};

TEST_F(PositionFinderScene, FirstLegsUseGroupsOneAndZero) {
    EXPECT_FALSE(pickBeacon->activeSelf());
    EXPECT_FALSE(dropBeacon->activeSelf());

    pf->ChoosePickUp_Group();
    EXPECT_EQ(S::currentStartPoint_Group, 1);
    // The flag survives the pick-up and is cleared only by the destination, so both halves of the
    // first trip use their fixed groups.
    EXPECT_TRUE(pf->firstTime);
    EXPECT_TRUE(pickBeacon->activeSelf());
    EXPECT_FALSE(dropBeacon->activeSelf());
    EXPECT_TRUE(lady->activeSelf());
    EXPECT_EQ(pf->textureNumber, 2);
    const Vec3 p = pickBeacon->transform().position();
    // Group 1 contributes the 100 and the drawn point adds its index, 0 or 1.
    EXPECT_FLOAT_EQ(p.x, 100.0f + static_cast<float>(S::currentStartPoint));
    EXPECT_FLOAT_EQ(p.y, -11);
    EXPECT_FLOAT_EQ(lady->transform().position().y, 0);
    EXPECT_FLOAT_EQ(pf->rot, 90);

    pf->ChooseDestination_Group();
    EXPECT_FALSE(pf->firstTime);
    EXPECT_FALSE(lady->activeSelf());
    EXPECT_FALSE(pickBeacon->activeSelf());
    EXPECT_TRUE(dropBeacon->activeSelf());
    // In group 0 the z of a point equals its index, so it must match the drawn end point.
    EXPECT_FLOAT_EQ(dropBeacon->transform().position().z, static_cast<float>(S::currentEndPoint));  // group 0
}

TEST_F(PositionFinderScene, LegTimesFollowTheDrawnClass) {
    // Skips the fixed first trip, so that the groups and the class are really drawn.
    pf->firstTime = false;
    // The class differs from pass to pass, so many passes are run and each is checked against the
    // class it drew.
    for (int i = 0; i < 60; ++i) {
        const int gapBefore = S::currentGap;
        S::currentRound_TimeLimit = 1;
        pf->ChoosePickUp_Group();
        if (S::currentCat == 0) {
            EXPECT_EQ(S::currentGap, gapBefore);
        } else {
            // The gap equals the class but stops at 8, so class 9 gives 8 as well. Class 0 leaves
            // the previous gap alone.
            EXPECT_EQ(S::currentGap, std::min(S::currentCat, 8));
        }
        EXPECT_EQ(S::currentRound_TimeLimit, 120);  // step 1, whatever the class

        // Both timers go back to 1, because the pick-up has just set the round timer to 120.
        S::currentRound_TimeLimit = 1;
        S::current_TimeLimit = 1;
        pf->ChooseDestination_Group();
        // Expected time by class, 0 to 9. Entry 0 is the 1 written just above, meaning class 0
        // changes neither timer; class 3, for example, sets both to 120.
        const float legs[] = {1, 60, 90, 120, 150, 160, 170, 180, 190, 200};
        EXPECT_EQ(S::currentRound_TimeLimit, legs[S::currentCat]) << S::currentCat;
        EXPECT_EQ(S::current_TimeLimit, legs[S::currentCat]) << S::currentCat;
        EXPECT_GE(S::currentStartPoint_Group, 0);
        EXPECT_LE(S::currentStartPoint_Group, 11);
    }
}

}  // namespace
}  // namespace taxi
