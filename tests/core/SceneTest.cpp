// Scenes, kept-alive objects, lookups by name and path, resources and templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Runtime.h"

namespace taxi {
namespace {

// Counts through a reference, so the number can still be read once the component itself is gone.
class Counter : public Component {
public:
    explicit Counter(int& destroyed) : destroyed_(destroyed) {}
    void onDestroy() override { ++destroyed_; }
    int& destroyed_;
};

// Clock and FastClock test a lookup through a base type; Radio is unrelated to both and must not
// be found in their place.
struct Clock : Service {};
struct FastClock : Clock {};
struct Radio : Service {};

TEST(Scene, ServicesAreFoundByTypeAndFoundAgainAfterEachAdd) {
    // Lookups are remembered per type: an add must not leave a stale answer.
    Runtime rt;
    // Asking before the add matters: this null answer is the one that would go stale if the add
    // did not drop it.
    EXPECT_EQ(rt.service<Clock>(), nullptr);
    FastClock& fast = rt.addService(std::make_unique<FastClock>());
    EXPECT_EQ(rt.service<Clock>(), &fast);  // the base type finds the derived service
    EXPECT_EQ(rt.service<FastClock>(), &fast);
    // The same trap with a service already present: Radio is asked for and missing, then added and
    // asked for again.
    EXPECT_EQ(rt.service<Radio>(), nullptr);
    Radio& radio = rt.addService(std::make_unique<Radio>());
    EXPECT_EQ(rt.service<Radio>(), &radio);
    // The second add must not lose or replace the answer for the first service.
    EXPECT_EQ(rt.service<Clock>(), &fast);
    const Runtime& constant = rt;
    EXPECT_EQ(constant.service<const Radio>(), &radio);
}

TEST(Scene, LoadHappensAtTheEndOfTheFrameAndKeepsKeptAliveObjects) {
    Runtime rt;
    int destroyed = 0;
    // The function given here builds the scene when it is loaded, not when it is registered.
    rt.registerScene("One", [&](Runtime& r) {
        r.createObject("InOne").addComponent<Counter>(destroyed);
        GameObject& keeper = r.createObject("Keeper");
        r.createObject("KeeperChild", &keeper);
        // Keeping the root alive keeps its child too, which the path lookup at the end of the test
        // confirms.
        r.keepAlive(keeper);
    });
    rt.registerScene("Two", [](Runtime& r) { r.createObject("InTwo"); });

    ASSERT_TRUE(rt.loadSceneImmediately("One"));
    EXPECT_EQ(rt.activeScene(), "One");
    // True means the request was accepted; the old scene stays until the frame ends.
    ASSERT_TRUE(rt.loadScene("Two"));
    EXPECT_NE(rt.find("InOne"), nullptr) << "nothing changes before the frame ends";
    rt.frame(0.016f);
    EXPECT_EQ(rt.activeScene(), "Two");
    EXPECT_EQ(rt.find("InOne"), nullptr);
    // The unloaded object's component got its destroy hook, and exactly once.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(rt.find("InTwo"), nullptr);
    EXPECT_NE(rt.find("Keeper/KeeperChild"), nullptr);
}

TEST(Scene, UnknownSceneIsRefusedWithALogLine) {
    Runtime rt;
    // The capture starts before the call, so the refusal's log line lands in it.
    LogCapture log(rt.log());
    EXPECT_FALSE(rt.loadScene("Nowhere"));
    EXPECT_TRUE(log.contains("Nowhere"));
}

TEST(Scene, FindByNameAndPath) {
    Runtime rt;
    GameObject& root = rt.createObject("UI Root");
    GameObject& gameplay = rt.createObject("GamePlay", &root);
    GameObject& timer = rt.createObject("Timer", &gameplay);
    GameObject& label = rt.createObject("Label", &timer);
    GameObject& hidden = rt.createObject("Hidden", &gameplay);
    hidden.setActive(false);

    // `active` is what the plain lookup must return, `any` what the lookup that includes inactive
    // objects must return. They differ for the hidden object alone.
    struct Case {
        const char* query;
        GameObject* active;
        GameObject* any;
    };
    // A bare name matches at any depth, while a query with a slash is followed from a root; a
    // leading slash changes nothing.
    const Case cases[] = {
        {"UI Root/GamePlay/Timer/Label", &label, &label},
        {"/UI Root/GamePlay", &gameplay, &gameplay},
        {"Label", &label, &label},
        {"UI Root/GamePlay/Hidden", nullptr, &hidden},
        {"Hidden", nullptr, &hidden},
        {"GamePlay/Timer", nullptr, nullptr},  // a path starts at a root
        {"UI Root/Nope", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt.find(c.query), c.active) << c.query;
        EXPECT_EQ(rt.findIncludingInactive(c.query), c.any) << c.query;
    }
    // A path given to an object starts below that object, and inactive children are found as well.
    EXPECT_EQ(root.findChild("GamePlay/Hidden"), &hidden);
    // Children keep the order they were created in: Timer is 0 and Hidden is 1. An index past the
    // end gives null.
    EXPECT_EQ(gameplay.child(1), &hidden);
    EXPECT_EQ(gameplay.child(2), nullptr);
    EXPECT_EQ(label.path(), "UI Root/GamePlay/Timer/Label");

    timer.setTag("Clock");
    EXPECT_EQ(rt.findWithTag("Clock"), &timer);
}

TEST(Scene, TemplatesAndAssetsByPath) {
    Runtime rt;
    rt.resources().add("Texture/car_1", std::make_shared<int>(7));
    EXPECT_EQ(*rt.resources().load<int>("Texture/car_1"), 7);
    // The stored type must match the one asked for: an int is not converted to a float.
    EXPECT_EQ(rt.resources().load<float>("Texture/car_1"), nullptr) << "wrong type";
    EXPECT_EQ(rt.resources().load<int>("Texture/car_9"), nullptr);

    rt.resources().addTemplate("Prefabs/SetOfOne", [](Runtime& r) -> GameObject& {
        GameObject& root = r.createObject("SetOfOne");
        r.createObject("Part", &root).transform().setLocalPosition({0, 1, 0});
        return root;
    });
    GameObject* parent = &rt.createObject("Holder");
    parent->transform().setPosition({10, 0, 0});
    // The position is in world space although a parent is given. With the parent at x = 10, world
    // x 1 becomes local x 1 - 10 = -9, and the part, 1 above its root at y = 2, ends at y = 3.
    GameObject* a = rt.resources().instantiate("Prefabs/SetOfOne", {1, 2, 3}, Quat(1, 0, 0, 0), parent);
    GameObject* b = rt.resources().instantiate("Prefabs/SetOfOne");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), parent);
    const Vec3 partPos = a->findChild("Part")->transform().position();
    EXPECT_FLOAT_EQ(partPos.y, 3.0f);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, -9.0f);

    LogCapture log(rt.log());
    // An unknown path gives null and a log line that names it, so callers have to check the
    // result.
    EXPECT_EQ(rt.resources().instantiate("Prefabs/Missing"), nullptr);
    EXPECT_TRUE(log.contains("Prefabs/Missing"));
}

// A pooled template shows a tree that switched itself off again, at the new
// pose, without building; trees still showing, or gone, are not reused.
TEST(Scene, PooledTemplatesReuseTreesThatSwitchedOff) {
    Runtime rt;
    int built = 0;
    // `built` counts runs of the builder, which tells a reused tree from a new one.
    rt.resources().addPooledTemplate("Prefabs/Burst", [&built](Runtime& r) -> GameObject& {
        ++built;
        return r.createObject("Burst");
    });
    rt.resources().prepare("Prefabs/Burst", 2);
    EXPECT_EQ(built, 2);
    GameObject* a = rt.resources().instantiate("Prefabs/Burst", {1, 0, 0});
    GameObject* b = rt.resources().instantiate("Prefabs/Burst", {2, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    EXPECT_EQ(built, 2) << "the prepared trees served both";
    GameObject* c = rt.resources().instantiate("Prefabs/Burst");
    EXPECT_EQ(built, 3) << "all were showing: a new one";

    // Switching the root off is all it takes to hand a tree back; there is no release call.
    a->setActive(false);
    EXPECT_EQ(rt.resources().instantiate("Prefabs/Burst", {5, 0, 0}), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FLOAT_EQ(a->transform().position().x, 5.0f);

    // Two candidates at once: `c` no longer exists and `b` is off. The pool must pass over the
    // first and return the second.
    rt.destroyImmediate(*c);
    b->setActive(false);
    EXPECT_EQ(rt.resources().instantiate("Prefabs/Burst"), b);
    EXPECT_EQ(built, 3);
    // Trees that are showing count towards the number asked for. Both `a` and `b` are on here, so
    // reaching 3 takes one new tree; if only idle trees counted, three would be built.
    rt.resources().prepare("Prefabs/Burst", 3);
    EXPECT_EQ(built, 4) << "the destroyed one is replaced";
}

TEST(Scene, EveryLoadStartsThePhysicsStepsAfresh) {
    // 60 frames a second on 50 steps a second: which frames step depends on
    // the time left over, which a load must not carry into the new scene.
    auto stepsAfterLoad = [](int framesBefore) {
        Runtime rt;
        rt.registerScene("Round", [](Runtime&) {});
        // With steps of 0.02 s, 1, 2 and 3 frames leave about 0.0167, 0.0133 and 0.01 s over, so
        // each start would give another pattern if the remainder survived the load.
        for (int i = 0; i < framesBefore; ++i) rt.frame(1.0f / 60);
        rt.loadScene("Round");
        rt.frame(1.0f / 60);  // the load happens at this frame's end
        std::vector<std::uint64_t> steps;
        for (int i = 0; i < 12; ++i) {
            // Taking the difference for each frame leaves out the steps made before the load.
            const std::uint64_t before = rt.time().physicsStepCount();
            rt.frame(1.0f / 60);
            steps.push_back(rt.time().physicsStepCount() - before);
        }
        return steps;
    };
    // The reference run also spends one frame on the load, so the runs differ just in the frames
    // before it.
    const auto fresh = stepsAfterLoad(0);
    for (int before : {1, 2, 3, 7}) EXPECT_EQ(stepsAfterLoad(before), fresh) << before << " frames before the load";
}

}  // namespace
}  // namespace taxi
