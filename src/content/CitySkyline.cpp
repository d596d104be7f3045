/*
 * Lays out box towers in four rings round the city and emits them as a few merged meshes. A seeded
 * generator picks each tower's size, place and tint, so the order of its calls shapes the rows.
 * The chunked mesh only gathers boxes; they reach the scene with the emit at the end.
 */
#include "content/CitySkyline.h"

#include <array>

#include "content/CityParts.h"
#include "content/CityPlan.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"

namespace taxi::city {

namespace {

constexpr std::uint64_t kSkylineSeed = 0x5c71e5u;
// Metres outside the wall where the far blocks begin and end.
constexpr float kNear = 45, kFar = 300;
// One picture repeat: four bays by four storeys.
constexpr Vec2 kTile{16, 12.8f};

const std::array<Color, 6> kTints = {rgb(0xc9c4bb), rgb(0xaab4c0), rgb(0xb59a86),
                                     rgb(0xd8d4cc), rgb(0x9aa39c), rgb(0xbfb2a0)};

}  // namespace

void buildSkyline(Runtime& rt, const CityLook& look) {
    Random r(kSkylineSeed);
    ChunkedMesh far(2);
    // Rings of blocks: each side of the city in strips across, taller further out
    // so the rows behind show above the rows in front.
    for (int ring = 0; ring < 4; ++ring) {
        const float d0 = kNear + (kFar - kNear) * static_cast<float>(ring) / 4;
        // A ring is 63.75 m deep. Taking 8 off limits a tower to 55.75 m, so even with the largest
        // setback of 6 m it ends 2 m short of where the next ring begins.
        const float depth = (kFar - kNear) / 4 - 8;
        for (int side = 0; side < 4; ++side) {
            for (float t = -d0; t < kSize + d0;) {
                const float w = r.range(14.0f, 34.0f);
                const float gap = r.range(2.0f, 9.0f);
                const float deep = r.range(12.0f, depth);
                // Ring 0 gives 12 to 28 m, ring 3 gives 30 to 70 m.
                const float height = r.range(12.0f, 28.0f) + static_cast<float>(ring) * r.range(6.0f, 14.0f);
                const float s0 = t, s1 = t + w;
                const float o0 = d0 + r.range(0.0f, 6.0f), o1 = o0 + deep;
                Vec3 lo, hi;
                switch (side) {
                    case 0:
                        lo = {s0, 0, -o1}, hi = {s1, height, -o0};
                        break;
                    case 1:
                        lo = {s0, 0, kSize + o0}, hi = {s1, height, kSize + o1};
                        break;
                    case 2:
                        lo = {-o1, 0, s0}, hi = {-o0, height, s1};
                        break;
                    default:
                        lo = {kSize + o0, 0, s0}, hi = {kSize + o1, height, s1};
                        break;
                }
                t = s1 + gap;
                // The centres lie outside the city, so at() clamps them into one of the four
                // quarters. Slot numbers belong to a chunk, which is why they are asked for again
                // for each tower.
                MergedMesh& m = far.at({(lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f});
                const int walls = m.slot(look.skyline);
                const int roofs = m.slot(look.roof);
                const Color tint = kTints[static_cast<std::size_t>(r.range(0, static_cast<int>(kTints.size())))];
                // An alpha of 1 stays 0.9 + 0.1 = 1 while the colour is darkened.
                m.mesh().box(lo, hi, tint * 0.9f + Color(0, 0, 0, 0.1f), walls, roofs, kTile);
            }
        }
    }
    far.emit(rt, "Skyline", &rt.createObject("Skyline"), false);
}

}  // namespace taxi::city
