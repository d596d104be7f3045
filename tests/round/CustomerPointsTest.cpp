// Boarding and delivery on the real physics triggers: a body named "Car"
// whose collider sits on a child, standing still or moving inside a point.
#include <string>

#include "platform/physics/SphereCollider.h"
#include "round/Controller_ArrowDirection.h"
#include "round/Controller_CustomerDestination.h"
#include "round/Controller_CustomerLocation.h"
#include "round/Controller_PickDrop.h"
#include "round/TargetBeacons.h"
#include "support/GameScreenFixture.h"

namespace taxi::test {
namespace {

// Checks how customers get in and out of the taxi by letting physics steps hold a floating car
// inside trigger spheres and reading the static counters afterwards. SetUp leaves one pick point
// open at the origin and its drop point closed 40 m away along x. Where a test needs a car,
// spawnCar builds it, and moveCar sets its speed and runs one frame in which the points can react.
// Boarding opens the drop point, and delivery there pays money, score and time into the shared
// statics. The last two tests turn to the beacons and the arrow that guide the driver.
struct CustomerPoints : GameScreenFixture {
    Controller_PickDrop* pickDrop = nullptr;
    GameObject* taxi = nullptr;
    Rigidbody* taxiBody = nullptr;
    Controller_CustomerLocation* pick = nullptr;
    Controller_CustomerDestination* drop = nullptr;

    void SetUp() override {
        build(false, false, false);
        S::currentGameState = S::GAME_PLAY;
        pickDrop = &rt.createObject("Controller_PickDrop").addComponent<Controller_PickDrop>();
        pick = &point<Controller_CustomerLocation>("PickUp_1007", {0, 0, 0});
        // The id ties the customer to a drop point through that object's name: boarding at id 1007
        // opens the object called 1007, so the two must agree.
        pick->id = 1007;
        rt.createObject("arrow_red", &pick->gameObject());
        drop = &point<Controller_CustomerDestination>("1007", {40, 0, 0});
        drop->cat = 2;
        pickDrop->midRangePickPoints.push_back(&pick->gameObject());
        pickDrop->midRangeDropPoints.push_back(&drop->gameObject());
        // This frame comes before ActivatePickPoints because it switches the points off; the pick
        // point that the tests expect to be open is opened after it.
        frames(1);  // every point off
        S::currentWave = 2;
        pickDrop->ActivatePickPoints();
    }

    // The script goes on last, so the trigger sphere is already on its object. With radius 6, a
    // car at (40, 1, 3) is about 3.2 m from the drop point's centre and therefore inside.
    template <typename T>
    T& point(const char* name, const Vec3& at) {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(at);
        auto& sphere = o.addComponent<SphereCollider>();
        sphere.setTrigger(true);
        sphere.setRadius(6);
        return o.addComponent<T>();
    }

    /// A floating stand-in for the taxi: the body on "Car", its box on a child.
    void spawnCar(const Vec3& at, const char* name = "Car", bool childCollider = true) {
        taxi = &rt.createObject(name);
        // The body rides 1 m up, so its 1.2 m high box spans 0.4 to 1.6 m. Without gravity it
        // keeps that height and needs no road under it.
        taxi->transform().setPosition(at + Vec3(0, 1, 0));
        taxiBody = &taxi->addComponent<Rigidbody>();
        taxiBody->setUseGravity(false);
        GameObject& shape = childCollider ? rt.createObject("Collider_Body", taxi) : *taxi;
        shape.addComponent<BoxCollider>().setSize({1.8f, 1.2f, 4.4f});
    }
    // Sets the speed anew before every frame and makes the frame as long as one fixed step. A call
    // with zero velocity still matters: it gives a standing car one more step inside the trigger.
    void moveCar(const Vec3& velocity) {
        taxiBody->setVelocity(velocity);
        rt.frame(rt.time().fixedDeltaTime());
    }
};

TEST_F(CustomerPoints, StoppingInsideBoardsDrivingThroughDoesNot) {
    spawnCar({-4, 0, 0});
    ASSERT_TRUE(pick->gameObject().activeSelf());
    // The car starts 4 m from the centre of a 6 m sphere, so it is already inside; its speed, not
    // its place, keeps the customer out.
    for (int i = 0; i < 10; ++i) moveCar({8, 0, 0});  // through at speed
    EXPECT_TRUE(pick->gameObject().activeSelf());
    EXPECT_EQ(S::currentCustomerCount, 0);
    moveCar({0.5f, 0, 0});  // below 1
    moveCar({0, 0, 0});
    EXPECT_FALSE(pick->gameObject().activeSelf());
    EXPECT_FALSE(pick->isNew);
    EXPECT_EQ(S::currentCustomerCount, 1);
    EXPECT_EQ(S::totalPickAvailable, 8);
    // The test never calls ActivateDropPoint, so boarding itself has to open the drop point with
    // the customer's id.
    EXPECT_TRUE(drop->gameObject().activeSelf());
    EXPECT_TRUE(drop->isNew);
}

// Standing in a point behind the pause menu or after the round boards and
// delivers nobody; play resumed, the customer gets in.
TEST_F(CustomerPoints, NobodyBoardsOrIsDeliveredOutsidePlay) {
    for (const auto state : {S::GAME_PAUSE, S::GAME_OVER}) {
        S::currentGameState = state;
        spawnCar({0, 0, 0});
        for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
        EXPECT_TRUE(pick->gameObject().activeSelf());
        EXPECT_EQ(S::currentCustomerCount, 0);
        // The old car goes at once, so the next state starts with a fresh car entering the point
        // and not with two cars in it.
        rt.destroyImmediate(*taxi);
    }
    // Nobody has boarded yet, so the drop point is opened by hand to have something to deliver to.
    pickDrop->ActivateDropPoint(1007);
    S::currentGameState = S::GAME_OVER;
    const int money = S::currentMoney;
    spawnCar({40, 0, 0});
    for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
    EXPECT_EQ(S::currentMoney, money);
    EXPECT_TRUE(drop->gameObject().activeSelf());
    rt.destroyImmediate(*taxi);
    // Same place and same five steps as before, now in play: boarding here shows that the game
    // state alone held the customer back.
    S::currentGameState = S::GAME_PLAY;
    spawnCar({0, 0, 0});
    for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
    EXPECT_FALSE(pick->gameObject().activeSelf());
}

TEST_F(CustomerPoints, OnlyAColliderOnTheCarBoards) {
    // Built like the taxi, with its box on a child, but the parent has another name.
    spawnCar({0, 0, 0}, "Van");
    for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
    EXPECT_EQ(S::currentCustomerCount, 0);
    rt.destroyImmediate(*taxi);
    spawnCar({0, 0, 0}, "Car", false);  // the collider on "Car" itself has no parent
    for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
    EXPECT_EQ(S::currentCustomerCount, 0);
    EXPECT_TRUE(pick->gameObject().activeSelf());
}

TEST_F(CustomerPoints, TheTaxiHoldsElevenCustomers) {
    spawnCar({0, 0, 0});
    // The count is written directly instead of boarding eleven times. At 11 the customer stays
    // outside although the car stands still in the point.
    S::currentCustomerCount = 11;
    for (int i = 0; i < 5; ++i) moveCar(Vec3(0));
    EXPECT_TRUE(pick->gameObject().activeSelf());
    EXPECT_EQ(S::currentCustomerCount, 11);
    // The car has not left the point, so one step is enough once a seat is free: boarding is tried
    // again while the car stays, not just when it enters.
    S::currentCustomerCount = 10;
    moveCar(Vec3(0));
    EXPECT_FALSE(pick->gameObject().activeSelf());
    EXPECT_EQ(S::currentCustomerCount, 11);
}

TEST_F(CustomerPoints, ReactivatedPointWaitsAgain) {
    // The flag follows the switch at once; no frame runs between the calls and the checks.
    pick->gameObject().setActive(false);
    EXPECT_FALSE(pick->isNew);
    pick->gameObject().setActive(true);
    EXPECT_TRUE(pick->isNew);
}

TEST_F(CustomerPoints, DeliveryPaysByTheDropPointsClass) {
    spawnCar({0, 0, 0});
    moveCar(Vec3(0));
    moveCar(Vec3(0));
    ASSERT_TRUE(drop->gameObject().activeSelf());
    frames(1);  // the drop point's first frame applies its class
    EXPECT_EQ(drop->customerFare, 40);
    // Known starting values make the payment readable: class 2 adds 40 to the money, 90 to the
    // score (10 to 100) and 20 to the time limit (50 to 70).
    S::currentMoney = 100;
    S::currentScore = 10;
    S::currentRound_TimeLimit = 50;
    S::totalDropAvailable = 9;
    // These two are set as if the taxi were on its way with a customer, so that the checks below
    // can see delivery reset them.
    S::isCarHasCust = true;
    S::whatIsCarDoing = S::GOING_TO_LEAVE_CUST;
    taxi->transform().setPosition({40, 1, 3});
    moveCar(Vec3(0));
    moveCar(Vec3(0));
    EXPECT_FALSE(drop->gameObject().activeSelf());
    EXPECT_EQ(S::currentMoney, 140);
    EXPECT_EQ(S::currentScore, 100);
    EXPECT_FLOAT_EQ(S::currentRound_TimeLimit, 70);
    EXPECT_EQ(S::currentCustomerCount, 0);
    EXPECT_EQ(S::totalDropAvailable, 8);
    EXPECT_EQ(S::totalDelivery, 1);
    EXPECT_FALSE(S::isCarHasCust);
    EXPECT_EQ(S::whatIsCarDoing, S::NOTHING);
    EXPECT_TRUE(S::showMoneyPrompt);
    EXPECT_EQ(S::moneyPromptValue, 40);
}

// Each licence past the first adds 5 to every fare, and the prompt shows what was paid.
TEST_F(CustomerPoints, TheDriversLicenceAddsItsTipToTheFare) {
    struct Case {
        int licence;
        int paid;
    };
    // The fare is 40 + 5 * (licence - 1) for licences 1 to 9: licence 5 gives 40 + 20 = 60. The
    // values 0 and 10 lie outside that range and pay the plain 40.
    const Case cases[] = {{1, 40}, {2, 45}, {5, 60}, {8, 75}, {9, 80}, {0, 40}, {10, 40}};
    spawnCar({0, 0, 0});
    moveCar(Vec3(0));
    moveCar(Vec3(0));  // on board; the drop point opens
    for (const Case& c : cases) {
        SCOPED_TRACE("licence " + std::to_string(c.licence));
        S::totalLicence = c.licence;
        // Delivery closes the point, so each case opens it again; the frame after it runs while
        // the taxi is still away.
        drop->gameObject().setActive(true);
        frames(1);
        // A prompt still pending from the previous case would keep its old value and hide the new
        // one.
        S::showMoneyPrompt = false;
        const int money = S::currentMoney;
        taxi->transform().setPosition({40, 1, 3});
        moveCar(Vec3(0));
        moveCar(Vec3(0));
        EXPECT_FALSE(drop->gameObject().activeSelf());
        EXPECT_EQ(S::currentMoney - money, c.paid);
        EXPECT_EQ(S::moneyPromptValue, c.paid);
        // Parks the taxi far outside the sphere and runs a step there, so the next case begins
        // with a new entry.
        taxi->transform().setPosition({0, 1, 80});
        moveCar(Vec3(0));
    }
}

TEST_F(CustomerPoints, UnknownClassesPayTheDefaultsAndAPendingPromptWins) {
    // 0 and 4 are classes without a fare of their own; both fall back to 10 for fare, score and
    // time.
    for (std::uint8_t cat : {std::uint8_t{0}, std::uint8_t{4}}) {
        auto& other = point<Controller_CustomerDestination>("1008", {0, 0, 80});
        other.cat = cat;
        frames(1);
        EXPECT_EQ(other.customerFare, 10) << int(cat);
        EXPECT_EQ(other.score, 10);
        EXPECT_EQ(other.time, 10);
        rt.destroyImmediate(other.gameObject());
    }
    // The fixture has already run a frame with class 2, so the 10 expected below depends on the
    // new class being applied after that.
    drop->cat = 0;
    drop->gameObject().setActive(true);
    frames(1);
    // A prompt is already waiting with 25. The fare must still reach the money, but the waiting
    // value must not be overwritten.
    S::showMoneyPrompt = true;
    S::moneyPromptValue = 25;
    const int money = S::currentMoney;
    spawnCar({40, 0, 0});
    moveCar(Vec3(0));
    moveCar(Vec3(0));
    EXPECT_EQ(S::currentMoney, money + 10);
    EXPECT_EQ(S::moneyPromptValue, 25);
}

TEST_F(CustomerPoints, ArrowLooksAtTheActiveBeaconOrKeepsItsWay) {
    GameObject& pickBeacon = rt.createObject("beacon_PickUp");
    pickBeacon.transform().setPosition({10, 0, 0});
    GameObject& dropBeacon = rt.createObject("beacon_Destination");
    dropBeacon.transform().setPosition({0, 0, -10});
    auto& arrow = rt.createObject("Arrow").addComponent<Controller_ArrowDirection>();
    arrow.source_Transform = &pickBeacon;
    arrow.destination_Transform = &dropBeacon;
    frames(1);
    EXPECT_NEAR(arrow.transform().forward().z, -1, 1e-4f);  // the destination first
    dropBeacon.setActive(false);
    frames(1);
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-4f);
    pickBeacon.setActive(false);
    // Moving the hidden beacon to the other side tells the two behaviours apart: an arrow still
    // following it would turn to x = -1, one that keeps its way stays at +1.
    pickBeacon.transform().setPosition({-10, 0, 0});
    frames(1);
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-4f);
}

// The beacons and the roof arrow lead to the nearest waiting customer, then
// to that customer's drop point, then to the next customer.
TEST_F(CustomerPoints, BeaconsAndArrowLeadToTheCurrentTarget) {
    auto& far = point<Controller_CustomerLocation>("PickUp_1008", {-60, 0, 0});
    far.id = 1008;
    rt.createObject("arrow_red", &far.gameObject());
    pickDrop->midRangePickPoints.push_back(&far.gameObject());
    // This point joined after ActivatePickPoints ran, so it is switched on by hand. From the taxi
    // at (-20, 20) it is about 44.7 m away against 28.3 m for the first one, which is therefore
    // the nearest.
    far.gameObject().setActive(true);
    GameObject& pickBeacon = rt.createObject("beacon_PickUp");
    GameObject& dropBeacon = rt.createObject("beacon_Destination");
    pickBeacon.setActive(false);
    dropBeacon.setActive(false);
    spawnCar({-20, 0, 20});
    auto& arrow = rt.createObject("Arrow", taxi).addComponent<Controller_ArrowDirection>();
    arrow.source_Transform = &pickBeacon;
    arrow.destination_Transform = &dropBeacon;
    auto& guide = rt.createObject("Guidance").addComponent<TargetBeacons>();
    frames(2);
    struct Leg {
        const char* name;
        GameObject* beacon;
        GameObject* off;
        Vec3 at;
    };
    const auto expectLeg = [&](const Leg& leg) {
        SCOPED_TRACE(leg.name);
        EXPECT_TRUE(leg.beacon->activeSelf());
        EXPECT_FALSE(leg.off->activeSelf());
        EXPECT_FLOAT_EQ(leg.beacon->transform().position().x, leg.at.x);
        EXPECT_FLOAT_EQ(leg.beacon->transform().position().z, leg.at.z);
        EXPECT_FLOAT_EQ(leg.beacon->transform().position().y, TargetBeacons::kBeaconFootY);
        // Both ends are taken at height 0, so the expected direction is level. A dot product above
        // 0.999 allows the arrow about 2.6 degrees of error.
        const Vec3 way = glm::normalize(Vec3(leg.at.x, 0, leg.at.z) - Vec3(-20, 0, 20));
        EXPECT_GT(glm::dot(arrow.transform().forward(), way), 0.999f);  // flat, toward the target
    };
    expectLeg({"nearest customer", &pickBeacon, &dropBeacon, Vec3(0)});
    EXPECT_EQ(guide.target(), &pick->gameObject());

    // Boarding is acted out by hand with the changes that matter here: the point closes, the count
    // rises and the drop point opens. The taxi itself never moves.
    pick->gameObject().setActive(false);  // boarded
    S::currentCustomerCount = 1;
    pickDrop->ActivateDropPoint(1007);
    frames(2);  // the arrow may follow a frame later
    expectLeg({"drop point", &dropBeacon, &pickBeacon, Vec3(40, 0, 0)});

    drop->gameObject().setActive(false);  // delivered
    S::currentCustomerCount = 0;
    frames(2);
    expectLeg({"next customer", &pickBeacon, &dropBeacon, Vec3(-60, 0, 0)});

    // Paused, nothing changes.
    S::currentGameState = S::GAME_PAUSE;
    // In play, closing the last waiting point would take away the beacon's target; during a pause
    // the beacon has to stay lit.
    far.gameObject().setActive(false);
    frames(1);
    EXPECT_TRUE(pickBeacon.activeSelf());
}

}  // namespace
}  // namespace taxi::test
