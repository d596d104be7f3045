// The mini-map's mapping, blink phases and drawing gate; CarCamera's field
// of view and wall pull-in; CamSmoothFollow behind the facing or the motion.
#include <utility>
#include <vector>

#include "hud/CamSmoothFollow.h"
#include "hud/CarCamera.h"
#include "content/CityPlan.h"
#include "content/GameScreenArt.h"
#include "hud/MiniMapScript.h"
#include "platform/render/Image.h"
#include "platform/render/Camera.h"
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
        const auto box = [](const DrawQuad& d) { return Rect{d.corners[0].x, d.corners[0].y,
                                                             d.corners[2].x - d.corners[0].x,
                                                             d.corners[2].y - d.corners[0].y}; };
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

    CarCamera& pulled = carCamera(1u << kIgnoreRaycastLayer);
    frames(5);
    EXPECT_NEAR(pulled.transform().position().z, -3.75f, 0.05f);  // the wall's near face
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
