// The grids that casts search: every query meets exactly the objects whose
// bounds overlap it, once each, before and after moves; the ordered query in
// the order the objects were given, for fine and coarse cells.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "platform/physics/StaticGrid.h"

namespace taxi {
namespace {

struct Object {
    btCollisionObject object;
    btBroadphaseProxy proxy;
    void place(const btVector3& lo, const btVector3& hi) {
        proxy.m_aabbMin = lo;
        proxy.m_aabbMax = hi;
        object.setBroadphaseHandle(&proxy);
    }
};

bool overlaps(const btBroadphaseProxy& p, const btVector3& lo, const btVector3& hi) {
    return TestAabbAgainstAabb2(p.m_aabbMin, p.m_aabbMax, lo, hi);
}

class StaticGridTest : public ::testing::TestWithParam<int> {};

TEST_P(StaticGridTest, AQueryMeetsExactlyTheOverlappingObjectsOnceEach) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0, 500), size(0.2f, 40);
    std::vector<Object> objects(300);
    for (Object& o : objects) {
        const btVector3 lo(at(random), at(random) * 0.01f, at(random));
        o.place(lo, lo + btVector3(size(random), size(random), size(random)));
    }
    objects[0].place({-100, -5, -100}, {600, 0, 600});  // the ground: over every cell
    std::vector<btCollisionObject*> pointers;
    for (Object& o : objects) pointers.push_back(&o.object);
    StaticGrid grid(GetParam());
    grid.build(pointers);

    auto check = [&](const char* when) {
        for (int q = 0; q < 200; ++q) {
            const btVector3 lo(at(random) - 20, -1, at(random) - 20);
            const btVector3 hi = lo + btVector3(size(random), 4, size(random));
            std::vector<const btCollisionObject*> met;
            grid.query(lo, hi, [&](btCollisionObject& o) { met.push_back(&o); });
            std::vector<const btCollisionObject*> expected;
            for (const Object& o : objects)
                if (overlaps(o.proxy, lo, hi)) expected.push_back(&o.object);
            std::vector<const btCollisionObject*> inOrder;
            grid.queryInOrder(lo, hi, [&](btCollisionObject& o) { inOrder.push_back(&o); });
            ASSERT_EQ(inOrder, expected) << when << ", ordered query " << q;
            std::sort(met.begin(), met.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(met, expected) << when << ", query " << q;
        }
    };
    check("built");

    // Small moves, moves across cells and moves out of the grid's extent.
    const std::array<btVector3, 4> shifts = {btVector3(0.5f, 0, 0), btVector3(60, 0, -30), btVector3(-400, 0, 0),
                                             btVector3(0, 0, 900)};
    for (std::size_t i = 1; i < 30; ++i) {
        Object& o = objects[i];
        const btVector3 d = shifts[i % shifts.size()];
        o.place(o.proxy.m_aabbMin + d, o.proxy.m_aabbMax + d);
        if (!grid.moved(o.object)) grid.build(pointers);
    }
    check("after moves");

    // Moves taken all at once, by comparing every object's bounds.
    for (std::size_t i = 30; i < 60; ++i) {
        Object& o = objects[i];
        const btVector3 d = shifts[(i + 1) % shifts.size()];
        o.place(o.proxy.m_aabbMin + d, o.proxy.m_aabbMax + d);
    }
    if (!grid.refresh()) grid.build(pointers);
    check("after a refresh");
    objects[61].place(objects[61].proxy.m_aabbMin + shifts[0], objects[61].proxy.m_aabbMax + shifts[0]);
    if (!grid.refresh()) grid.build(pointers);
    check("after a small refresh");
}

// Fine cells (the static colliders) and at most four cells per object (the bodies).
INSTANTIATE_TEST_SUITE_P(Cells, StaticGridTest, ::testing::Values(0, 4));

}  // namespace
}  // namespace taxi
