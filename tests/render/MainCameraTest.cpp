// Camera::main: the first enabled camera on an active object tagged
// "MainCamera", followed through switches, tags, moves and destruction.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"

namespace taxi {
namespace {

// Each test builds a small object tree in a fresh Runtime, changes it step by step and asks
// Camera::main(rt) again, so an answer left over from an earlier state shows up as a wrong
// pointer. The camera() helper sets the tag before it adds the Camera, so the component arrives on
// an object already tagged; the tag test starts from "Untagged" to cover the opposite order.
// Results are compared by address, which tells cameras with equal settings apart.
struct MainCamera : ::testing::Test {
    Runtime rt;
    Camera& camera(const char* name, GameObject* parent = nullptr, const char* tag = "MainCamera") {
        GameObject& o = rt.createObject(name, parent);
        o.setTag(tag);
        return o.addComponent<Camera>();
    }
};

TEST_F(MainCamera, FollowsTheCameraAndItsObjectSwitchingOnAndOff) {
    EXPECT_EQ(Camera::main(rt), nullptr);
    GameObject& rig = rt.createObject("Rig");
    Camera& c = camera("Eye", &rig);
    EXPECT_EQ(Camera::main(rt), &c);
    c.setEnabled(false);
    EXPECT_EQ(Camera::main(rt), nullptr);
    c.setEnabled(true);
    EXPECT_EQ(Camera::main(rt), &c);
    rig.setActive(false);
    EXPECT_EQ(Camera::main(rt), nullptr);
    rig.setActive(true);
    EXPECT_EQ(Camera::main(rt), &c);
    GameObject& off = rt.createObject("Off");
    off.setActive(false);
    // Neither the camera nor its own object is switched off here; the inactive new parent alone
    // must rule it out.
    c.gameObject().setParent(&off);
    EXPECT_EQ(Camera::main(rt), nullptr);
    c.gameObject().setParent(nullptr);
    EXPECT_EQ(Camera::main(rt), &c);
    // The camera was moved to the root above, so destroying its former parent must leave it alive
    // and still the answer.
    rt.destroyImmediate(rig);
    EXPECT_EQ(Camera::main(rt), &c);
    rt.destroyImmediate(c.gameObject());
    EXPECT_EQ(Camera::main(rt), nullptr);
}

TEST_F(MainCamera, AnswersToTagsGivenAndTakenAfterTheCameraCameOn) {
    Camera& c = camera("Eye", nullptr, "Untagged");
    EXPECT_EQ(Camera::main(rt), nullptr);
    c.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(rt), &c);
    c.gameObject().setTag("Minimap");
    EXPECT_EQ(Camera::main(rt), nullptr);
}

TEST_F(MainCamera, OfSeveralTheFirstInTheSceneWinsWhicheverCameOnFirst) {
    GameObject& a = rt.createObject("A");
    GameObject& b = rt.createObject("B");
    Camera& late = camera("Late", &b);
    Camera& early = camera("Early", &a);  // comes on second, stands first
    // Untagged, so it is passed over even while A is active; it gets the tag only at the end, when
    // A is off.
    Camera& other = camera("Other", &a, "Untagged");
    EXPECT_EQ(Camera::main(rt), &early);
    early.setEnabled(false);
    EXPECT_EQ(Camera::main(rt), &late);
    early.setEnabled(true);
    EXPECT_EQ(Camera::main(rt), &early);
    a.setActive(false);
    EXPECT_EQ(Camera::main(rt), &late);
    other.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(rt), &late);  // its object is off with A
}

}  // namespace
}  // namespace taxi
