// The component contract: hook order across frames, start before the first
// frame step, enable/disable, deferred destruction and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace taxi {
namespace {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

class Recorder : public Component {
public:
    Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void awake() override { j_.add(tag_ + ".awake"); }
    void onEnable() override { j_.add(tag_ + ".enable"); }
    void start() override { j_.add(tag_ + ".start"); }
    void fixedUpdate() override { j_.add(tag_ + ".fixed"); }
    void update() override { j_.add(tag_ + ".update"); }
    void lateUpdate() override { j_.add(tag_ + ".late"); }
    void onDisable() override { j_.add(tag_ + ".disable"); }
    void onDestroy() override { j_.add(tag_ + ".destroy"); }

private:
    Journal& j_;
    std::string tag_;
};

TEST(Lifecycle, HooksRunInFrameOrder) {
    Journal j;  // outlives the runtime: hooks write to it on shutdown
    Runtime rt;
    GameObject& o = rt.createObject("A");
    o.addComponent<Recorder>(j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable"}));
    j.lines.clear();

    rt.frame(0.02f);  // exactly one physics step
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
    j.lines.clear();

    rt.frame(0.01f);  // half a step: no physics hook
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.update", "a.late"}));
    j.lines.clear();
    rt.frame(0.05f);  // 0.06 accumulated: three steps
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.fixed"), 3);
}

TEST(Lifecycle, InactiveObjectWakesWhenActivated) {
    Journal j;  // outlives the runtime: hooks write to it on shutdown
    Runtime rt;
    GameObject& parent = rt.createObject("P");
    GameObject& child = rt.createObject("C", &parent);
    parent.setActive(false);
    child.addComponent<Recorder>(j, "c");
    rt.frame(0.016f);
    EXPECT_TRUE(j.lines.empty());

    parent.setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.awake", "c.enable"}));
    j.lines.clear();
    rt.frame(0.016f);
    EXPECT_EQ(j.lines.front(), "c.start");

    j.lines.clear();
    parent.setActive(false);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST(Lifecycle, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
    Journal j;  // outlives the runtime: hooks write to it on shutdown
    Runtime rt;
    auto& r = rt.createObject("A").addComponent<Recorder>(j, "a");
    r.setEnabled(false);
    j.lines.clear();
    rt.frame(0.005f);  // frames shorter than a physics step
    EXPECT_TRUE(j.lines.empty());
    r.setEnabled(true);
    rt.frame(0.005f);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the runtime: hooks write to it on shutdown
    Runtime rt;

    class Killer : public Component {
    public:
        explicit Killer(GameObject& victim) : victim_(&victim) {}
        void update() override {
            if (GameObject* v = victim_.get()) runtime().destroy(*v);
        }
        ObjectRef victim_;
    };

    GameObject& victim = rt.createObject("Victim");
    GameObject& child = rt.createObject("Child", &victim);
    child.addComponent<Recorder>(j, "child");
    const ObjectRef victimRef(&victim);
    const Ref<Recorder> childRec(child.getComponent<Recorder>());
    rt.createObject("Killer").addComponent<Killer>(victim);
    rt.frame(0.016f);
    // The victim's own hooks still ran in this frame, then it went.
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "child.late"), j.lines.end());
    EXPECT_EQ(j.lines[j.lines.size() - 2], "child.disable");
    EXPECT_EQ(j.lines.back(), "child.destroy");
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(rt.find("Child"), nullptr);
    EXPECT_EQ(rt.objectCount(), 1u);
}

TEST(Lifecycle, DelayedDestroyWaitsItsTime) {
    Runtime rt;
    GameObject& o = rt.createObject("Temp");
    const ObjectRef ref(&o);
    rt.destroy(o, 0.1f);
    for (int i = 0; i < 5; ++i) rt.frame(0.016f);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 3; ++i) rt.frame(0.016f);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, HandlesDoNotResolveToAReusedSlot) {
    Runtime rt;
    GameObject& a = rt.createObject("A");
    const ObjectRef ref(&a);
    const auto oldIndex = a.id().index;
    rt.destroyImmediate(a);
    GameObject& b = rt.createObject("B");  // takes the freed slot
    EXPECT_EQ(b.id().index, oldIndex);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectRef(&b).get(), &b);
}

TEST(Lifecycle, ComponentsCreatedInStartStartInTheSameFrame) {
    Journal j;  // outlives the runtime: hooks write to it on shutdown
    Runtime rt;
    class Spawner : public Component {
    public:
        explicit Spawner(Journal& j) : j_(j) {}
        void start() override { runtime().createObject("Spawned").addComponent<Recorder>(j_, "s"); }
        Journal& j_;
    };
    rt.createObject("A").addComponent<Spawner>(j);
    rt.frame(0.016f);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"s.awake", "s.enable", "s.start", "s.update", "s.late"}));
}

// A recorder that asks to run at a given place in each frame hook.
class OrderedRecorder : public Recorder {
public:
    OrderedRecorder(Journal& j, std::string tag, int order) : Recorder(j, std::move(tag)), order_(order) {}
    [[nodiscard]] int executionOrder() const override { return order_; }

private:
    int order_;
};

TEST(Lifecycle, FrameHooksRunInExecutionOrderThenStartOrder) {
    Journal j;
    Runtime rt;
    rt.createObject("late").addComponent<OrderedRecorder>(j, "late", 10);
    rt.createObject("a").addComponent<Recorder>(j, "a");
    rt.createObject("input").addComponent<OrderedRecorder>(j, "input", Component::kOrderInput);
    rt.createObject("b").addComponent<Recorder>(j, "b");
    rt.frame(0.02f);
    j.lines.clear();
    rt.frame(0.02f);
    std::vector<std::string> updates;
    for (const std::string& line : j.lines)
        if (line.ends_with(".update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"input.update", "a.update", "b.update", "late.update"}));

    // Switched off and on again, a component goes back to its place.
    GameObject* input = rt.find("input");
    ASSERT_NE(input, nullptr);
    input->setActive(false);
    rt.frame(0.02f);
    input->setActive(true);
    j.lines.clear();
    rt.frame(0.02f);
    updates.clear();
    for (const std::string& line : j.lines)
        if (line.ends_with(".update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"input.update", "a.update", "b.update", "late.update"}));
}

}  // namespace
}  // namespace taxi
