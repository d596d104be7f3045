// The mini-map's mapping, blink phases and drawing gate; CarCamera's field
// of view and wall pull-in; CamSmoothFollow behind the facing or the motion.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/CityPlan.h"
#include "content/GameScreenArt.h"
#include "hud/CamSmoothFollow.h"
#include "hud/CarCamera.h"
#include "hud/MiniMapScript.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "support/GameScreenFixture.h"

namespace taxi::test {
namespace {

struct MiniMap : GameScreenFixture {
    MiniMapScript* map = nullptr;
    GameObject* pick = nullptr;

    void SetUp() override {
        build(false, false, false);
        rt.createObject("Car").transform().setPosition({250, 0, 250});  // the city's centre
        pick = &rt.createObject("Pick");
        pick->transform().setPosition({100, 0, 400});
        map = &rt.createObject("MiniMap").addComponent<MiniMapScript>();
        // Styles draw only with a background.
        auto white = std::make_shared<Texture>(4, 4, colors::kWhite);
        for (GuiStyle* s : {&map->miniMap, &map->playerIcon, &map->sourceIcon, &map->sourceIcon_2, &map->sourceIcon_3,
                            &map->destinIcon, &map->destinIcon_2, &map->destinIcon_3})
            s->normal.background = white;
        map->pickPoints.push_back(pick);
        frames(1);
    }
    std::size_t quads() const { return gui->offlineCanvas().quads().size(); }
};

// Where the map and its icons land on the screen: the map sits in the top-left
// area; the taxi at the city's centre is drawn at the map's centre, the
// pick-up at (100, 400) a fifth across and a fifth down from the map's top
// (north is up); the same holds on a smaller screen.
TEST_F(MiniMap, IconsLandWhereTheirPlacesAreInTheCity) {
    S::currentGameState = S::GAME_PLAY;
    map->currentNumber = 1;
    map->time = -100;  // hold the phase: one layer per icon
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        rt.service<Screen>()->setSize(w, h);
        frames(1);
        const auto q = gui->offlineCanvas().quads();
        ASSERT_EQ(q.size(), 3u) << "map, taxi, pick-up";
        const auto box = [](const DrawQuad& d) {
            return Rect{d.corners[0].x, d.corners[0].y, d.corners[2].x - d.corners[0].x,
                        d.corners[2].y - d.corners[0].y};
        };
        // The map's area first; the taxi's mark is the smaller of the two icons.
        const Rect area = box(q[0]);
        Rect taxi = box(q[1]), customer = box(q[2]);
        if (taxi.width > customer.width) std::swap(taxi, customer);
        EXPECT_GT(area.x, 0);
        EXPECT_GT(area.y, 0);
        EXPECT_LT(area.xMax(), w / 2.0f);
        EXPECT_LT(area.yMax(), h / 2.0f);
        const auto across = [&](const Rect& r) { return (r.center().x - area.x) / area.width; };
        const auto down = [&](const Rect& r) { return (r.center().y - area.y) / area.height; };
        EXPECT_NEAR(across(taxi), 0.5f, 0.01f);
        EXPECT_NEAR(down(taxi), 0.5f, 0.01f);
        EXPECT_NEAR(across(customer), 0.2f, 0.01f);
        EXPECT_NEAR(down(customer), 0.2f, 0.01f);
        EXPECT_FLOAT_EQ(customer.width, customer.height) << "square icons";
    }
}

// The map has the city's shape at every window size: a 100 m square of the
// city is as wide as it is tall on the screen, and the map's area is square
// for the square city (twice as wide as tall for a city of 1000 × 500 m).
TEST_F(MiniMap, TheMappingKeepsTheCitysShape) {
    S::currentGameState = S::GAME_PLAY;
    struct Case {
        int w, h;
        float sceneWidth, sceneHeight;
    };
    for (const Case& c : {Case{1280, 720, 500, 500}, Case{800, 480, 500, 500}, Case{1080, 2340, 500, 500},
                          Case{1024, 768, 500, 500}, Case{2560, 720, 500, 500}, Case{1280, 720, 1000, 500}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " city " + std::to_string(c.sceneWidth));
        map->sceneWidth = c.sceneWidth;
        map->sceneHeight = c.sceneHeight;
        rt.service<Screen>()->setSize(c.w, c.h);
        frames(1);
        const Vec2 origin = map->MapPosition({150, 0, 150});
        const Vec2 east = map->MapPosition({250, 0, 150}) - origin;
        const Vec2 north = map->MapPosition({150, 0, 250}) - origin;
        EXPECT_NEAR(east.y, 0, 1e-4f);
        EXPECT_NEAR(north.x, 0, 1e-4f);
        EXPECT_GT(east.x, 0);
        EXPECT_LT(north.y, 0) << "north is up";
        EXPECT_NEAR(east.x, -north.y, 1e-3f) << "a square stays square";
        const auto q = gui->offlineCanvas().quads();
        ASSERT_FALSE(q.empty());
        const float width = q[0].corners[2].x - q[0].corners[0].x, height = q[0].corners[2].y - q[0].corners[0].y;
        EXPECT_NEAR(width / height, c.sceneWidth / c.sceneHeight, 1e-3f) << "the map's area";
        EXPECT_NEAR(width, map->mapWidth, 1e-3f);
    }
}

// The taxi's arrow turns with the taxi: north up, east to the right, for a
// table of yaws, whether it drives level or up a ramp.
TEST_F(MiniMap, TheTaxisArrowTurnsWithItsYaw) {
    GameObject& taxi = *rt.find("Car");
    auto marker = std::make_shared<Texture>(4, 4, colors::kWhite);
    map->playerIcon.normal.background = marker;
    S::currentGameState = S::GAME_PLAY;
    struct Row {
        float yaw, pitch, heading;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{45, 0, 45}, Row{90, 0, 90}, Row{135, 0, 135}, Row{180, 0, 180},
                         Row{-90, 0, -90}, Row{-30, 0, -30}, Row{270, 0, -90}, Row{60, -12, 60}, Row{-150, 8, -150}}) {
        SCOPED_TRACE(r.yaw);
        taxi.transform().setRotation(math::euler(r.pitch, r.yaw, 0));
        EXPECT_NEAR(std::remainder(MiniMapScript::HeadingDegrees(taxi.transform().forward()) - r.heading, 360.0f), 0,
                    1e-3f);
        frames(1);
        const DrawQuad* arrow = nullptr;
        for (const DrawQuad& d : gui->offlineCanvas().quads())
            if (d.texture == marker.get()) arrow = &d;
        ASSERT_NE(arrow, nullptr);
        // The picture's up (bottom edge to top edge) on the screen, y down.
        const Vec2 up = glm::normalize(arrow->corners[0] - arrow->corners[3]);
        const float a = r.heading * math::kDeg2Rad;
        EXPECT_NEAR(up.x, std::sin(a), 1e-4f);
        EXPECT_NEAR(up.y, -std::cos(a), 1e-4f);
        // Still centred on the taxi's place, and square.
        const Vec2 centre = (arrow->corners[0] + arrow->corners[2]) * 0.5f;
        const Vec2 expected = map->MapPosition(taxi.transform().position()) + Vec2(map->mapOffSetX, map->mapOffSetY);
        EXPECT_NEAR(glm::distance(centre, expected), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(arrow->corners[0], arrow->corners[1]),
                    glm::distance(arrow->corners[1], arrow->corners[2]), 1e-3f);
    }
}

TEST_F(MiniMap, BlinksThroughThreePhasesOfHalfASecond) {
    std::vector<int> phases{map->currentNumber};
    for (int step = 0; step < 120; ++step) {
        rt.frame(rt.time().fixedDeltaTime());
        if (map->currentNumber != phases.back()) phases.push_back(map->currentNumber);
    }
    // A phase lasts 26 steps of 0.02 s (25 to reach the gap, one to reset):
    // 120 steps make four changes, 1 → 2 → 3 → 1 → 2.
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST_F(MiniMap, DrawsOnlyDuringPlayWithLayeredIcons) {
    S::currentGameState = S::GAME_IDLE;
    frames(1);
    EXPECT_EQ(quads(), 0u);
    S::currentGameState = S::GAME_PLAY;
    map->currentNumber = 1;
    map->time = -100;  // hold the phase
    frames(1);
    const std::size_t phaseOne = quads();
    EXPECT_GT(phaseOne, 0u);
    map->currentNumber = 3;
    frames(1);
    EXPECT_EQ(quads(), phaseOne + 2);  // the two extra layers of the one pick-up
    pick->setActive(false);
    frames(1);
    EXPECT_EQ(quads(), phaseOne - 1);
}

// The map stays out of the way of the street: under a quarter of the
// screen's height, its background see-through while its icons stay solid.
TEST_F(MiniMap, IsSmallAndSeeThroughWithSolidIcons) {
    S::currentGameState = S::GAME_PLAY;
    map->currentNumber = 1;
    map->time = -100;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        rt.service<Screen>()->setSize(w, h);
        frames(1);
        const auto q = gui->offlineCanvas().quads();
        ASSERT_EQ(q.size(), 3u) << "map, taxi, pick-up";
        const float height = q[0].corners[2].y - q[0].corners[0].y;
        EXPECT_LE(height, 0.23f * static_cast<float>(h));
        EXPECT_GE(height, 0.18f * static_cast<float>(h)) << "still big enough to read";
        EXPECT_LE(q[0].color.a, 0.65f) << "the background lets the city through";
        EXPECT_FLOAT_EQ(q[1].color.a, 1) << "icons solid";
        EXPECT_FLOAT_EQ(q[2].color.a, 1);
        EXPECT_FLOAT_EQ(gui->color().a, 1) << "the tint is given back";
    }
}

// The taxi's marker is drawn after the points, so a point never hides it.
TEST_F(MiniMap, TheTaxisMarkerIsDrawnOnTop) {
    GameObject& taxi = rt.createObject("Taxi");
    taxi.transform().setPosition({100, 0, 400});  // on the pick-up point
    map->player = &taxi;
    auto marker = std::make_shared<Texture>(4, 4, colors::kWhite);
    map->playerIcon.normal.background = marker;
    S::currentGameState = S::GAME_PLAY;
    map->currentNumber = 3;
    map->time = -100;
    frames(1);
    const auto& drawn = gui->offlineCanvas().quads();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().texture, marker.get());
}

// The map's picture shows the roads: light bands where the road lines run.
TEST(MiniMapArt, TheBackgroundShowsTheRoads) {
    const auto bg = miniMapArt::background();
    const Image& img = bg->image();
    const float scale = static_cast<float>(img.width()) / city::kSize;
    const auto brightness = [&](float x, float y) {
        const Rgba8 p = img.at(static_cast<int>(x * scale), static_cast<int>((city::kSize - y) * scale));
        return p.r + p.g + p.b;
    };
    for (const float line : city::kRoadLines)
        if (line > 50 && line < 450) {
            // On the road, then inside the block beside it.
            EXPECT_GT(brightness(line, 130), brightness(line + 40, 130) + 120) << "road " << line;
        }
}

TEST(CarCameraView, FieldOfViewWidensWithSpeed) {
    EXPECT_NEAR(CarCamera::FieldOfViewFor(0), 58.4f, 1e-4f);
    EXPECT_NEAR(CarCamera::FieldOfViewFor(14), 58.4f, 1e-4f);
    EXPECT_NEAR(CarCamera::FieldOfViewFor(35), 63.5f, 1e-4f);
    EXPECT_NEAR(CarCamera::FieldOfViewFor(70), 72.0f, 1e-4f);
    EXPECT_NEAR(CarCamera::FieldOfViewFor(120), 72.0f, 1e-4f);
}

struct Follow : GameScreenFixture {
    GameObject* target = nullptr;
    void SetUp() override {
        build(false, false, false);
        target = &rt.createObject("Car");
        target->transform().setPosition({0, 0.5f, 0});
        Rigidbody& b = target->addComponent<Rigidbody>();
        b.setUseGravity(false);
        GameObject& shape = rt.createObject("Shape", target);
        shape.addComponent<BoxCollider>().setSize({1.8f, 1, 4});
        // A wall across the road 4 m behind the car.
        GameObject& wall = rt.createObject("Wall");
        wall.transform().setPosition({0, 2, -4});
        wall.addComponent<BoxCollider>().setSize({20, 4, 0.5f});
        S::currentGameState = S::GAME_PLAY;
    }
    CarCamera& carCamera(LayerMask ignore) {
        GameObject& o = rt.createObject("Cam");
        o.addComponent<Camera>();
        CarCamera& c = o.addComponent<CarCamera>();
        c.ignoreLayers = ignore;
        return c;
    }
};

TEST_F(Follow, CarCameraIsPulledInByAWallOnlyOnItsRayLayers) {
    CarCamera& free = carCamera(kAllLayers);
    frames(5);
    EXPECT_EQ(free.raycastLayers, 0u);
    // Standing still: the camera sits 7.5 + 1.5 m behind, at the look height.
    EXPECT_NEAR(free.transform().position().z, -9.0f, 1e-3f);
    EXPECT_NEAR(free.transform().position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(free.gameObject().getComponent<Camera>()->fieldOfView(), 58.4f, 1e-3f);

    // Pulled in short of the wall's near face (z = -3.75), on the car's side.
    CarCamera& pulled = carCamera(1u << kIgnoreRaycastLayer);
    frames(5);
    EXPECT_GT(pulled.transform().position().z, -3.75f + 0.4f);
    EXPECT_LT(pulled.transform().position().z, -2.5f);
}

// CamSmoothFollow, 5 m behind and 5 m up, keeps out of a tall wall 4 m
// behind its target: never in it or behind it.
TEST_F(Follow, SmoothFollowKeepsOutOfAWall) {
    GameObject& tall = rt.createObject("TallWall");
    tall.transform().setPosition({0, 6, -4});
    tall.addComponent<BoxCollider>().setSize({20, 12, 0.5f});
    GameObject& cam = rt.createObject("Smooth");
    CamSmoothFollow& f = cam.addComponent<CamSmoothFollow>();
    f.target = target;
    f.followVelocity = false;
    const Vec3 lo(-10, 0, -4.25f), hi(10, 12, -3.75f);  // the wall's box
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const Vec3 p = cam.transform().position();
        const float away = glm::distance(p, glm::clamp(p, lo, hi));
        ASSERT_GT(away, 0.3f) << "frame " << i + 1 << " at " << p.y << ", " << p.z;
        ASSERT_TRUE(p.z > hi.z || p.y > hi.y) << "frame " << i + 1 << ": behind the wall";
    }
}

TEST_F(Follow, SmoothFollowStaysBehindTheFacingOrTheMotion) {
    for (bool followVelocity : {false, true}) {
        GameObject& cam = rt.createObject("Smooth");
        CamSmoothFollow& f = cam.addComponent<CamSmoothFollow>();
        f.target = target;
        f.followVelocity = followVelocity;
        // The target faces +z and slides toward +x at 10 m/s.
        for (int i = 0; i < 240; ++i) {
            target->transform().translate({10 * kFrame, 0, 0}, Space::World);
            frames(1);
        }
        const Vec3 offset = cam.transform().position() - target->transform().position();
        if (followVelocity) {
            EXPECT_LT(offset.x, -4.5f);
            EXPECT_NEAR(offset.z, 0, 0.6f);
        } else {
            EXPECT_NEAR(offset.x, 0, 0.2f);
            EXPECT_NEAR(offset.z, -5, 0.2f);
        }
        rt.destroyImmediate(cam);
    }
}

}  // namespace
}  // namespace taxi::test
