// Road bonuses and hazards: time pickups, hydrants and posts, the taxi's
// companion (textures, distance, jump bonus, crashes and what they show) and the
// small effect components.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture.h"
#include "round/Controller_RoadsideHazard.h"
#include "round/Controller_TimeBonus_OnRoad.h"
#include "round/CrashEffects.h"
#include "round/DestroyTimerScript.h"
#include "round/EffectController.h"
#include "round/Rotate.h"
#include "round/TaxiCompanion.h"
#include "round/TaxiHealth.h"
#include "state/Controller_StaticValues.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

// Exercises the scoring side of driving, mostly by calling the collision and trigger handlers
// directly with hand-made colliders and then reading the static counters and prompts. The base
// fixture resets those statics, starts play and counts spawned hit effects; Pickup and Companion
// build on it with a time bonus and a taxi above a flat ground. Time passes through rt.frame,
// while the round's clock is set by hand where a test depends on it. One crash test goes through
// the real physics from approach to impact, and the last tests cover timed, rotating and
// quality-dependent effects.
constexpr float kStep = 0.02f;  // one physics step per frame

struct RoadBonuses : ::testing::Test {
    Runtime rt;
    int effectsSpawned = 0;

    // The statics outlive the Runtime of a single test, so they are reset here and again in
    // TearDown; otherwise a score or game state would leak into the next test.
    void SetUp() override {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        rt.addService(std::make_unique<PhysicsWorld>());
        // Registers a plain object under the effect's resource path, so that spawning it works
        // without assets and each spawn can be counted.
        rt.resources().addTemplate("Prefabs/CFX_Hit_B Blue", [this](Runtime& r) -> GameObject& {
            ++effectsSpawned;
            return r.createObject("CFX_Hit_B Blue");
        });
    }
    void TearDown() override { S::ResetStatics(); }

    /// A collider on an object named `name`, under a parent named `parentName` (none: a root).
    Collider& collider(const char* name, const char* parentName) {
        // Every call makes new objects, so two colliders under "Car" have two different parents of
        // that name. That is enough where the scripts go by name.
        GameObject* parent = parentName ? &rt.createObject(parentName) : nullptr;
        GameObject& o = rt.createObject(name, parent);
        return o.addComponent<BoxCollider>();
    }
    // Fills in the collider alone. Tests about crashes must add contacts and a relative velocity
    // themselves.
    static Collision hitBy(Collider& other) {
        Collision c;
        c.collider = &other;
        return c;
    }
};

struct Pickup : RoadBonuses {
    GameObject* object = nullptr;
    Controller_TimeBonus_OnRoad* pickup = nullptr;
    SphereCollider* trigger = nullptr;
    MeshRenderer* renderer = nullptr;

    void SetUp() override {
        // The base part comes first: it resets the statics, so the time limit of 100 has to be set
        // after it.
        RoadBonuses::SetUp();
        object = &rt.createObject("TimeBonus");
        trigger = &object->addComponent<SphereCollider>();
        trigger->setTrigger(true);
        renderer = &object->addComponent<MeshRenderer>();
        pickup = &object->addComponent<Controller_TimeBonus_OnRoad>();
        S::currentRound_TimeLimit = 100;
        rt.frame(kStep);
    }
    // Sets the round's clock before the frame, so the pickup's update sees the new time in that
    // same frame.
    void at(float playTime) {
        S::currentTime = playTime;
        rt.frame(kStep);
    }
};

TEST_F(Pickup, TakenAtThirtyComesBackAtNinety) {
    at(30);
    pickup->onTriggerEnter(collider("Collider_Body", "Car"));
    EXPECT_EQ(S::currentRound_TimeLimit, 110);
    EXPECT_TRUE(S::showTimerPrompt);
    EXPECT_EQ(S::timerPromptValue, 10);
    EXPECT_EQ(effectsSpawned, 1);
    // The collider and the renderer go off, but not the object, whose script must keep running to
    // notice when the time to return has come.
    EXPECT_FALSE(trigger->enabled());
    EXPECT_FALSE(renderer->enabled());
    // 60 seconds after it was taken at 30. When it returns at 90 the time moves on by another 60,
    // to 150.
    EXPECT_EQ(pickup->regenrateTime, 90);
    at(89.9f);
    EXPECT_FALSE(trigger->enabled());
    at(90);
    EXPECT_TRUE(trigger->enabled());
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(pickup->regenrateTime, 150);
}

TEST_F(Pickup, OnlyTheTaxiTakesIt) {
    struct Row {
        const char* name;
        const char* parent;
        bool takes;
    };
    // A parent is required in every case; beyond that, "Car" may be the name of either the
    // collider or its parent.
    const Row rows[] = {
        {"Collider_Body", "Car", true},  // the taxi's collider on a child of "Car"
        {"Car", "Trailer", true},        // named "Car" itself, with some parent
        {"Car", nullptr, false},         // named "Car" but without a parent
        {"Collider_Body", "TrafficCar_P1", false},
    };
    for (const Row& r : rows) {
        // A row that takes the pickup switches its trigger off, and no frame runs in between to
        // bring it back, so it is made available again by hand.
        trigger->setEnabled(true);
        S::currentRound_TimeLimit = 100;
        pickup->onTriggerEnter(collider(r.name, r.parent));
        EXPECT_EQ(S::currentRound_TimeLimit, r.takes ? 110 : 100) << r.name << " under " << (r.parent ? r.parent : "-");
        EXPECT_EQ(trigger->enabled(), !r.takes) << r.name;
    }
}

// Both of the taxi's colliders enter in one step: the pickup pays once.
TEST_F(Pickup, TwoCollidersOfTheTaxiPayOnce) {
    // No frame separates the two calls, so the first one must make the pickup unavailable at once;
    // waiting for the next update would pay 20.
    pickup->onTriggerEnter(collider("Collider_Body", "Car"));
    pickup->onTriggerEnter(collider("Collider_Cabin", "Car"));
    EXPECT_EQ(S::currentRound_TimeLimit, 110);
    EXPECT_EQ(effectsSpawned, 1);
}

TEST_F(Pickup, SpinsOnlyWhileAvailable) {
    const Quat before = object->transform().rotation();
    for (int i = 0; i < 5; ++i) rt.frame(0.1f);
    // Five frames of 0.1 s turn it by 25 degrees, which is 50 degrees a second.
    EXPECT_NEAR(math::angle(before, object->transform().rotation()), 25, 0.1f);
    pickup->onTriggerEnter(collider("Collider_Body", "Car"));
    const Quat taken = object->transform().rotation();
    for (int i = 0; i < 5; ++i) rt.frame(0.1f);
    EXPECT_NEAR(math::angle(taken, object->transform().rotation()), 0, 1e-3f);
}

TEST_F(RoadBonuses, HydrantsAndPostsScoreOnce) {
    struct Row {
        const char* name;
        // Running totals after the first and second hit, not the points for each hit: 20 and 20
        // means that the second hit added nothing.
        int first, second;
        bool canScoreAfter;
    };
    const Row rows[] = {{"hydrant", 20, 20, false}, {"PB_upper", 30, 30, false}, {"PB_lower", 0, 0, true}};
    for (const Row& r : rows) {
        S::currentScore = 0;
        S::showScorePrompt = false;
        auto& item = rt.createObject(r.name).addComponent<Controller_RoadsideHazard>();
        // Unlike the time pickup, a hazard accepts a collider named "Car" that has no parent.
        Collider& taxi = collider("Car", nullptr);
        item.onCollisionEnter(hitBy(taxi));
        EXPECT_EQ(S::currentScore, r.first) << r.name;
        item.onCollisionEnter(hitBy(taxi));
        EXPECT_EQ(S::currentScore, r.second) << r.name;
        EXPECT_EQ(item.canScore, r.canScoreAfter) << r.name;
        EXPECT_EQ(S::showScorePrompt, r.first > 0) << r.name;
        if (r.first > 0) {
            EXPECT_EQ(S::scorePromptValue, static_cast<float>(r.first)) << r.name;
        }
    }
    auto& hydrant = rt.createObject("hydrant").addComponent<Controller_RoadsideHazard>();
    S::currentScore = 0;
    // A hit by another car neither scores nor uses up the hydrant, so the taxi can still earn its
    // points later.
    hydrant.onCollisionEnter(hitBy(collider("TrafficCar_P1", nullptr)));
    EXPECT_EQ(S::currentScore, 0);
    EXPECT_TRUE(hydrant.canScore);
}

TEST(JumpBonus, ByAirtime) {
    struct Row {
        float airtime;
        int bonus;
    };
    // Half a second or less pays nothing. Above that the rows fit 20 points a second, brought to a
    // whole number: 1.26 s gives 25.2 and so 25.
    for (const Row& r : {Row{0.2f, 0}, Row{0.5f, 0}, Row{0.51f, 10}, Row{1.26f, 25}, Row{3.0f, 60}})
        EXPECT_EQ(TaxiCompanion::jumpBonus(r.airtime), r.bonus) << r.airtime;
}

// A stand-in taxi: body on "Car", colliders on children, painted "Body" and
// "FR_Wheel", floating so that only the test moves it.
struct Companion : RoadBonuses {
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    TaxiCompanion* script = nullptr;
    std::shared_ptr<Material> paint = std::make_shared<Material>(), tyre = std::make_shared<Material>();
    std::array<std::shared_ptr<Texture>, 4> textures;
    AudioSource* music = nullptr;
    CrashEffects* effects = nullptr;

    void SetUp() override {
        RoadBonuses::SetUp();
        for (int i = 0; i < 4; ++i) {
            textures[static_cast<std::size_t>(i)] = std::make_shared<Texture>(2, 2, colors::kWhite);
            // The resource names count from 1 but the array from 0, so choice 2 in the statics
            // means textures[2], registered as car_3.
            rt.resources().add<Texture>("Texture/car_" + std::to_string(i + 1), textures[static_cast<std::size_t>(i)]);
        }
        music = &rt.createObject("Controller_StaticValues").addComponent<AudioSource>();
        GameObject& ground = rt.createObject("Ground");
        // The box is 1 m thick, so with its centre at -0.5 the road surface lies at height 0 and
        // heights in the tests can be read directly.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({100, 1, 100});
        car = &rt.createObject("Car");
        // The car is assembled while inactive, so its scripts do not come to life before the
        // colliders, the painted parts and distToGround are in place.
        car->setActive(false);
        body = &car->addComponent<Rigidbody>();
        body->setUseGravity(false);
        GameObject& hull = rt.createObject("Collider_Body", car);
        hull.transform().setLocalPosition({0, 0.7f, 0});
        hull.addComponent<BoxCollider>().setSize({1.7f, 0.6f, 4.4f});
        rt.createObject("Body", car).addComponent<MeshRenderer>(paint);
        rt.createObject("FR_Wheel", car).addComponent<MeshRenderer>(tyre);
        script = &car->addComponent<TaxiCompanion>();
        effects = &car->addComponent<CrashEffects>();
        script->distToGround = 0.3f;
        car->setActive(true);
    }
    // Places the car, stops it and runs one frame so that the companion can notice whether it is
    // on the ground. With gravity off, the car stays where it was put.
    void heightAbove(float metres) {
        car->transform().setPosition({0, metres, 0});
        body->setVelocity(Vec3(0));
        rt.frame(kStep);
    }
};

TEST_F(Companion, DressesTheTaxiInTheGarageChoices) {
    S::carTexture = 2;
    S::tyreTexture = 0;
    rt.frame(kStep);
    EXPECT_EQ(paint->mainTexture(), textures[2]);
    EXPECT_EQ(tyre->mainTexture(), textures[0]);
    EXPECT_FLOAT_EQ(music->volume(), 0.1f);
}

TEST_F(Companion, MissingTextureLeavesNone) {
    // Just four textures are registered, so choice 7 finds none. The paint gets a texture first,
    // to show that the old one is removed and not merely left over.
    S::carTexture = 7;
    paint->setMainTexture(textures[0]);
    rt.frame(kStep);
    EXPECT_EQ(paint->mainTexture(), nullptr);
}

// The fraction of a metre driven each frame is kept, so slow driving counts too.
TEST_F(Companion, DistanceIsTheDistanceDriven) {
    heightAbove(0);
    struct Row {
        float speed;
        int metres;
    };
    // Each row drives for half a second: 1.5 m, 10 m and 35 m. At 3 m/s a frame covers 0.05 m, so
    // cutting every frame to whole metres would count nothing. The tolerance of 1 covers the
    // fraction carried from row to row.
    for (const Row& r : {Row{3, 1}, Row{20, 10}, Row{70, 35}}) {
        body->setVelocity({0, 0, r.speed});
        const int before = S::totalDistance;
        for (int i = 0; i < 30; ++i) rt.frame(1.0f / 60.0f);
        EXPECT_NEAR(S::totalDistance - before, r.metres, 1) << r.speed;
    }
    S::currentGameState = S::GAME_PAUSE;
    const int paused = S::totalDistance;
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(S::totalDistance, paused);
}

TEST_F(Companion, JumpPaysItsAirtimeOnLanding) {
    heightAbove(0);
    S::currentTime = 10;
    heightAbove(3);  // off the ground
    EXPECT_TRUE(script->isJump);
    EXPECT_EQ(script->jumpStartTime, 10);
    // The airtime is the clock at landing minus the clock at take-off, 11.26 - 10 = 1.26 s, which
    // pays 25. The height in between does not matter as long as the car is off the ground.
    S::currentTime = 11.26f;
    heightAbove(2);
    EXPECT_TRUE(script->isJump);
    // The car need not touch height 0 to have landed; 0.1 m is close enough with distToGround at
    // 0.3.
    heightAbove(0.1f);
    EXPECT_FALSE(script->isJump);
    EXPECT_EQ(script->jumpEndTime, 11.26f);
    EXPECT_EQ(S::currentScore, 25);
    EXPECT_TRUE(S::showScorePrompt);
    EXPECT_EQ(S::scorePromptValue, 25);
    // A hop of half a second pays nothing.
    heightAbove(3);
    // From 11.26 to 11.76 is exactly half a second, the longest airtime that still pays nothing.
    S::currentTime = 11.76f;
    heightAbove(0);
    EXPECT_EQ(S::currentScore, 25);
}

TEST_F(Companion, NoJumpOutsidePlay) {
    heightAbove(0);
    S::currentGameState = S::GAME_PAUSE;
    heightAbove(3);
    EXPECT_FALSE(script->isJump);
}

// A contact that begins: `points` contact points on a wall whose normal
// points back at the taxi, closing at `closing` m/s.
struct Touch {
    float at;       ///< seconds from the start of the case
    float closing;  ///< m/s along the normal
    int points = 3;
    Vec3 normal{0, 0, -1};
};

TEST_F(Companion, ACrashCountsOncePerImpact) {
    // A crash needs at least 4 m/s along the normal: 4 counts, 3.9 gives only sparks. A second hit
    // 0.3 s later belongs to the same impact, one a second later is new. Pushing at 0.3 m/s shows
    // nothing. A normal straight up is a landing and is ignored, while the ramp's normal, with
    // about 0.51 of its length upward, still counts as a crash.
    const struct {
        const char* story;
        std::vector<Touch> touches;
        int crashes;
        int scrapes;  ///< contacts that show small sparks without counting
    } kCases[] = {
        {"pushing against a wall for three seconds", {}, 0, 0},
        {"a hit at 10 m/s, then pushing on", {{0, 10, 4}}, 1, 0},
        {"body and cabin hit in the same step", {{0, 10, 4}, {0, 10, 2}}, 1, 0},
        {"a bounce within the impact", {{0, 10}, {0.3f, 5}}, 1, 1},
        {"two hits a second apart", {{0, 10}, {1, 10}}, 2, 0},
        {"three hits", {{0, 6}, {1, 12}, {2.5f, 4}}, 3, 0},
        {"just under the crash speed", {{0, 3.9f}}, 0, 1},
        {"a nudge", {{0, 1.5f}}, 0, 1},
        {"a hard landing on the road", {{0, 8, 4, {0, 1, 0}}}, 0, 0},
        {"a hit on a slope of a ramp", {{0, 8, 4, glm::normalize(Vec3(0, 0.6f, -1))}}, 1, 0},
    };
    rt.frame(kStep);
    Collider& wallCollider = collider("Wall", nullptr);
    wallCollider.transform().setPosition({0, 0, 50});  // clear of the taxi: only the test's contacts
    Collision wall = hitBy(wallCollider);
    for (const auto& c : kCases) {
        S::totalCrash = 0;
        // The effect counters keep growing over the whole test, so each case compares them with
        // their value at its start; totalCrash is simply set back to 0.
        const int crashesBefore = effects->crashesShown(), scrapesBefore = effects->scrapesShown();
        // 100 steps of 0.02 s are two quiet seconds, enough for the first hit of the next case to
        // count as a new impact.
        for (int i = 0; i < 100; ++i) rt.frame(kStep);  // well apart from the case before
        std::vector<Touch> touches = c.touches;
        // The throttle holds the taxi on the wall: the contact breaks and forms again and again.
        for (float t = 0.1f; t < 3; t += 0.1f) touches.push_back({t, 0.3f});
        // The pushing contacts were added at the end, so the list is put in time order; the clock
        // below can only run forward.
        std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.at < b.at; });
        float now = 0;
        for (const Touch& touch : touches) {
            // Runs frames until the touch is due. The small margin absorbs the rounding error of
            // adding up 0.02 again and again, which could otherwise cost one frame too many.
            for (; now + 1e-4f < touch.at; now += kStep) rt.frame(kStep);
            std::vector<ContactPoint> contacts(static_cast<std::size_t>(touch.points));
            for (ContactPoint& p : contacts) p.normal = touch.normal;
            wall.contacts = contacts;
            // The normal points back at the taxi, so the approach runs against it: closing at 10
            // with normal (0, 0, -1) gives a relative velocity of (0, 0, 10).
            wall.relativeVelocity = -touch.closing * touch.normal;
            script->onCollisionEnter(wall);
        }
        EXPECT_EQ(S::totalCrash, c.crashes) << c.story;
        EXPECT_EQ(effects->crashesShown() - crashesBefore, c.crashes) << c.story << ": each counted crash shows once";
        EXPECT_EQ(effects->scrapesShown() - scrapesBefore, c.scrapes) << c.story;
    }
}

TEST_F(Companion, NoCrashOutsidePlayOrWithItself) {
    rt.frame(kStep);
    std::array<ContactPoint, 3> points{};
    for (ContactPoint& p : points) p.normal = {0, 0, -1};
    // The other collider is the taxi's own hull, hit at a speed that would otherwise count; it
    // must give neither a crash nor sparks.
    Collision self = hitBy(*car->findChild("Collider_Body")->getComponent<Collider>());
    self.contacts = points;
    self.relativeVelocity = {0, 0, 10};
    script->onCollisionEnter(self);
    EXPECT_EQ(S::totalCrash, 0);
    EXPECT_EQ(effects->crashesShown() + effects->scrapesShown(), 0);
    // The same contact against a wall while paused: the sparks still appear, but nothing is
    // counted.
    S::currentGameState = S::GAME_PAUSE;
    Collision wall = hitBy(collider("Wall", nullptr));
    wall.contacts = points;
    wall.relativeVelocity = {0, 0, 10};
    script->onCollisionEnter(wall);
    EXPECT_EQ(S::totalCrash, 0);
    EXPECT_EQ(effects->crashesShown(), 0) << "no crash outside play, only a scrape's sparks";
    EXPECT_EQ(effects->scrapesShown(), 1);
}

// The whole way through the physics: the taxi runs into a wall at 8 m/s and
// is then pushed against it for three seconds.
TEST_F(Companion, DrivingIntoAWallAndPushingOnIsOneCrash) {
    auto& health = car->addComponent<TaxiHealth>();
    body->setMass(1500);
    GameObject& wall = rt.createObject("Wall");
    // The wall's near face is at z = 5.5 and the hull reaches 2.2 m ahead of the car, so they meet
    // when the car is at z = 3.3, after about 0.41 s at 8 m/s.
    wall.transform().setPosition({0, 1, 6});
    wall.addComponent<BoxCollider>().setSize({12, 3, 1});
    heightAbove(0.05f);
    // Has to follow heightAbove, which sets the velocity to zero.
    body->setVelocity({0, 0, 8});
    // At the wall after about 0.4 s; then the throttle holds it there.
    for (int i = 0; i < 200; ++i) {
        // The push starts at 0.6 s, after the impact, so it does not alter the speed of the hit.
        // 9000 N on 1500 kg is 6 m/s² for the remaining 3.4 s.
        if (i >= 30) body->addForce({0, 0, 9000});
        rt.frame(kStep);
    }
    EXPECT_GT(car->transform().position().z, 1.0f) << "it reached the wall";
    EXPECT_LT(car->transform().position().z, 4.0f) << "and stayed in front of it";
    EXPECT_EQ(S::totalCrash, 1);
    EXPECT_EQ(health.impacts(), 1);
    // The damage is that of a single hit at 8 m/s; further damage from the long push would lower
    // the health below this.
    EXPECT_EQ(S::totalCarHealth, 100 - TaxiHealth::impactDamage(8, 0));
}

TEST_F(RoadBonuses, DestroyTimerRemovesItsObjectOnTime) {
    GameObject& o = rt.createObject("Effect");
    auto& timer = o.addComponent<DestroyTimerScript>();
    timer.destroyAfter = 1;
    // The reference turns false once the object is destroyed. After that o must not be used, so
    // the checks ask the reference.
    ObjectRef ref = &o;
    // 49 steps are 0.98 s, still too early, and two more make 1.02 s. The step at exactly 1 s goes
    // unchecked, since rounding could put it on either side.
    for (int i = 0; i < 49; ++i) rt.frame(kStep);
    EXPECT_TRUE(ref);
    rt.frame(kStep);
    rt.frame(kStep);
    EXPECT_FALSE(ref);
}

// A kept effect: switched off when its time is up, and shown again it lives
// its whole time anew and turns from where it is shown.
TEST_F(RoadBonuses, AKeptEffectHidesWhenDoneAndStartsAfreshWhenShown) {
    GameObject& o = rt.createObject("Effect");
    auto& timer = o.addComponent<DestroyTimerScript>();
    timer.destroyAfter = 1;
    timer.hideWhenDone = true;
    o.addComponent<Rotate>();
    ObjectRef ref = &o;
    for (int i = 0; i < 51; ++i) rt.frame(kStep);
    ASSERT_TRUE(ref) << "kept";
    EXPECT_FALSE(o.activeSelf());
    // Turned while hidden, as when an effect is reused at a new place. The rotation must go on
    // from this angle and not from where the first showing ended.
    o.transform().setEulerAngles({0, -60, 0});
    o.setActive(true);
    // 45 steps are 0.9 s, less than its full second, so the effect survives only if its timer
    // began again. At 100 degrees a second it turns 90 degrees, from -60 to 30.
    for (int i = 0; i < 45; ++i) rt.frame(kStep);
    EXPECT_TRUE(o.activeSelf()) << "a whole second again";
    EXPECT_NEAR(math::deltaAngle(-60 + 45 * kStep * 100, o.transform().eulerAngles().y), 0, 0.1f);
    // Brings the second showing to 51 steps, or 1.02 s, as long as the first.
    for (int i = 0; i < 6; ++i) rt.frame(kStep);
    EXPECT_FALSE(o.activeSelf());
}

TEST_F(RoadBonuses, RotateTurnsAHundredDegreesASecond) {
    GameObject& o = rt.createObject("Spinner");
    o.transform().setEulerAngles({0, 30, 0});
    o.addComponent<Rotate>();
    // A frame of zero length gets the object going without turning it, so that the five frames
    // after it account for the whole 50 degrees.
    rt.frame(0);
    for (int i = 0; i < 5; ++i) rt.frame(0.1f);
    EXPECT_NEAR(math::deltaAngle(30 + 50, o.transform().eulerAngles().y), 0, 0.01f);
}

TEST_F(RoadBonuses, EffectsFollowTheQualityLevel) {
    auto& quality = rt.addService(std::make_unique<QualitySettings>());
    GameObject& cam = rt.createObject("Camera");
    auto& glow = cam.addComponent<Rotate>();  // any component stands in for an image effect
    auto& blur = cam.addComponent<DestroyTimerScript>();
    // The timer is here just to be switched on and off; its time is set so long that it cannot
    // remove the camera during the test.
    blur.destroyAfter = 1e9f;
    auto& effects = cam.addComponent<EffectController>();
    effects.glowEffect = &glow;
    effects.motionBlur = &blur;  // the other two are missing
    // The effects are on from level 3 upward. The order alternates between off and on, so each
    // step has to change the state again in one frame.
    for (const auto& [level, on] : {std::pair{2, false}, std::pair{3, true}, std::pair{0, false}, std::pair{5, true}}) {
        quality.setLevel(level);
        rt.frame(kStep);
        EXPECT_EQ(glow.enabled(), on) << level;
        EXPECT_EQ(blur.enabled(), on) << level;
    }
}

}  // namespace
}  // namespace taxi
