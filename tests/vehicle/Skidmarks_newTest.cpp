// The stand-alone skid-mark layer: adding sections, strips and their first
// section, the ring of maxMarks, and the mesh with its fade.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "vehicle/Skidmarks_new.h"

namespace taxi {
namespace {

struct SkidmarksNew : ::testing::Test {
    Runtime rt;
    Skidmarks_new* marks = nullptr;
    void make(int maxMarks) {
        GameObject& o = rt.createObject("Skidmarks");
        o.setActive(false);
        o.addComponent<MeshFilter>();
        marks = &o.addComponent<Skidmarks_new>();
        marks->maxMarks = maxMarks;
        o.setActive(true);
    }
};

TEST_F(SkidmarksNew, AddingSections) {
    make(8);
    const Vec3 up(0, 1, 0);
    struct Row {
        const char* what;
        Vec3 pos;
        float intensity;
        int last;
        int index;
        float stored;
    };
    const Row rows[] = {
        {"a new strip", {0, 0, 0}, 0.5f, -1, 0, 0.5f},
        {"continued", {0, 0, 1}, 3.0f, 0, 1, 1.0f},  // intensity limited to 1
        {"negative intensity adds nothing", {0, 0, 2}, -0.1f, 1, -1, 0},
        {"zero is a mark", {0, 0, 2}, 0, 1, 2, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(marks->AddSkidMark(r.pos, up, r.intensity, 0.4f, r.last), r.index) << r.what;
        if (r.index < 0) continue;
        const auto& s = marks->skidmarks[static_cast<std::size_t>(r.index)];
        EXPECT_FLOAT_EQ(s.intensity, r.stored) << r.what;
        EXPECT_FLOAT_EQ(s.pos.y, marks->groundOffset) << r.what;
    }
    EXPECT_EQ(marks->numMarks, 3);
    // Across the direction of travel (z): left and right by half the width.
    const auto& second = marks->skidmarks[1];
    EXPECT_NEAR(glm::distance(second.posl, second.posr), 0.4f, 1e-5f);
    EXPECT_NEAR(second.posl.z, 1, 1e-5f);
    EXPECT_NEAR(std::abs(second.tangent.x), 1, 1e-5f);
    EXPECT_EQ(second.tangent.w, 1);
    // The strip's first section took the second's direction, around the second's place.
    const auto& first = marks->skidmarks[0];
    EXPECT_EQ(first.tangent, second.tangent);
    EXPECT_EQ(first.posl, second.posl);
}

TEST_F(SkidmarksNew, MeshHoldsTheJoinedSectionsAndFadesTheOlderHalf) {
    make(8);
    const Vec3 up(0, 1, 0);
    int last = -1;
    for (int i = 0; i < 4; ++i) last = marks->AddSkidMark({0, 0, static_cast<float>(i)}, up, 1, 0.4f, last);
    rt.frame(0.02f);
    EXPECT_FALSE(marks->updated);
    const Mesh& mesh = *marks->mesh();
    EXPECT_EQ(mesh.vertexCount(), 3 * 4);  // three joins of four sections
    EXPECT_EQ(mesh.triangles().size(), 3u * 6);
    // numMarks 4 of 8: lastIndex 0 lies at fade 0 + (0 - (-4)) / 4 = 1, all fully dark.
    EXPECT_FLOAT_EQ(mesh.colors()[0].a, 1);
    // Ten more: the ring has wrapped and old sections fade toward zero.
    for (int i = 4; i < 14; ++i) last = marks->AddSkidMark({0, 0, static_cast<float>(i)}, up, 1, 0.4f, last);
    rt.frame(0.02f);
    EXPECT_EQ(mesh.vertexCount(), 6 * 4);  // sections whose lastIndex is above 14 - 8
    float lowest = 1;
    for (const Color& c : mesh.colors()) lowest = std::min(lowest, c.a);
    EXPECT_LT(lowest, 0.5f);
    struct Fade {
        int lastIndex;
        float fade;
    };
    for (const Fade& f : {Fade{6, 0}, Fade{8, 0.5f}, Fade{10, 1}, Fade{13, 1}})
        EXPECT_FLOAT_EQ(marks->fade(f.lastIndex), f.fade) << f.lastIndex;
}

}  // namespace
}  // namespace taxi
