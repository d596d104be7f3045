// What a crash shows: sparks and chips by impact strength, the knock or the
// crunch by speed, the chase camera's jolt, scrapes kept apart, and pools
// that never allocate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "content/CrashEffectsContent.h"
#include "content/Taxi.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/settings/SettingsStore.h"
#include "round/CrashEffects.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"
#include "vehicle/VehicleController.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;
using test::AllocationScope;

constexpr float kFrame = 1.0f / 60.0f;

struct CrashEffectsTest : ::testing::Test {
    Runtime rt;
    GameObject* car = nullptr;
    CrashEffects* effects = nullptr;

    void SetUp() override {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        auto& store = rt.addService(SettingsStore::inMemory(rt.log()));
        store.setInt("isSound", 1);
        rt.addService(std::make_unique<PhysicsWorld>());
        GameObject& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        car = &buildTaxi(rt, Vec3(0), Quat(1, 0, 0, 0));
        addCrashEffects(rt, *car);
        effects = car->getComponent<CrashEffects>();
        frames(2);
    }
    void TearDown() override { S::ResetStatics(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    [[nodiscard]] const VehicleController& vehicle() const { return *car->getComponent<PlayerCarController>(); }
    // A wall in front of the taxi, its face's normal toward the taxi.
    const Vec3 point{0, 0.8f, 2.3f}, normal{0, 0, -1};
};

TEST_F(CrashEffectsTest, HarderCrashesShowMoreSoundHeavierAndShakeMore) {
    const struct {
        float closing;
        const char* clip;
    } kCases[] = {
        {4, "crash_light"}, {8.5f, "crash_light"}, {9, "crash_heavy"}, {18, "crash_heavy"}, {30, "crash_heavy"}};
    int lastSparks = 0, lastChips = 0;
    float lastVolume = 0, lastShake = 0;
    for (const auto& c : kCases) {
        frames(240);  // the last burst has died and the jolt is over
        ASSERT_EQ(effects->liveSparks() + effects->liveChips(), 0) << c.closing;
        ASSERT_EQ(vehicle().cameraShake().strength(), 0) << c.closing;
        effects->crash(point, normal, c.closing);
        const int sparks = effects->liveSparks(), chips = effects->liveChips();
        EXPECT_GE(sparks, lastSparks) << c.closing;
        EXPECT_GE(chips, lastChips) << c.closing;
        EXPECT_GE(sparks, CrashEffects::sparksFor(0)) << c.closing;
        ASSERT_NE(effects->lastClip(), nullptr);
        EXPECT_EQ(effects->lastClip()->name, c.clip) << c.closing;
        EXPECT_GE(effects->lastVolume(), lastVolume) << c.closing;
        EXPECT_GE(vehicle().cameraShake().strength(), lastShake) << c.closing;
        EXPECT_GT(vehicle().cameraShake().strength(), 0.25f) << c.closing;
        lastSparks = sparks, lastChips = chips, lastVolume = effects->lastVolume();
        lastShake = vehicle().cameraShake().strength();
    }
    EXPECT_GT(lastSparks, 2 * CrashEffects::sparksFor(0)) << "the hardest crash throws far more than the lightest";
    EXPECT_FLOAT_EQ(lastVolume, 1);
    EXPECT_EQ(effects->crashesShown(), 5);
}

// The sparks fly from the contact, glow, fall and die within a second; the
// chips land on the road and fade.
TEST_F(CrashEffectsTest, SparksFlyFromTheContactAndDie) {
    effects->crash(point, normal, 12);
    frames(6);
    const Mesh& mesh = *effects->sparkMesh();
    const Bounds b = mesh.bounds();
    EXPECT_LT(glm::distance(b.center, point), 3.0f) << "round the contact";
    EXPECT_GT(b.size().y, 0.2f) << "spread out";
    EXPECT_GT(effects->liveSparks(), 0);
    frames(60);
    EXPECT_EQ(effects->liveSparks(), 0);
    EXPECT_GT(effects->liveChips(), 0) << "chips last longer";
    frames(120);
    EXPECT_EQ(effects->liveChips(), 0);
    const Color glow = effects->sparkMaterial->getColor(Material::kEmissionColor, colors::kBlack);
    EXPECT_GT(glow.r, 1.0f) << "bright enough to bloom";
}

// A scrape throws a few small sparks, never more often than its gap, and
// neither counts as a crash nor jolts the camera; contacts right after a
// crash belong to it.
TEST_F(CrashEffectsTest, ScrapesAreSmallAndSpaced) {
    effects->scrape(point, normal, 1.5f, 6);
    EXPECT_EQ(effects->scrapesShown(), 1);
    EXPECT_GT(effects->liveSparks(), 0);
    EXPECT_LT(effects->liveSparks(), CrashEffects::sparksFor(0));
    EXPECT_EQ(effects->liveChips(), 0);
    EXPECT_EQ(vehicle().cameraShake().strength(), 0);
    effects->scrape(point, normal, 1.5f, 6);
    EXPECT_EQ(effects->scrapesShown(), 1) << "within the gap";
    frames(static_cast<int>(CrashEffects::kScrapeGap / kFrame) + 1);
    effects->scrape(point, normal, 1.5f, 6);
    EXPECT_EQ(effects->scrapesShown(), 2);
    frames(30);
    effects->crash(point, normal, 10);
    effects->scrape(point, normal, 6, 2);
    EXPECT_EQ(effects->scrapesShown(), 2) << "part of the crash";
    EXPECT_EQ(effects->crashesShown(), 1);
}

// Bursts take their slots from fixed pools: crashes, scrapes and frames of
// flight, more than the pools hold, allocate nothing.
TEST_F(CrashEffectsTest, PooledParticlesNeverAllocate) {
    effects->crash(point, normal, 20);
    frames(2);
    AllocationScope scope;
    for (int i = 0; i < 40; ++i) {
        effects->crash(point + Vec3(0.1f * static_cast<float>(i), 0, 0), normal, 4 + static_cast<float>(i));
        effects->scrape(point, normal, 2, 8);
        effects->step(kFrame, Vec3(0, 3, -7));
    }
    for (int i = 0; i < 200; ++i) effects->step(kFrame, Vec3(0, 3, -7));
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_LE(effects->liveSparks(), CrashEffects::kMaxSparks);
    EXPECT_EQ(effects->crashesShown(), 41);
}

// The crunch is longer than the knock and louder over the knock's length,
// and neither is a wall of clipped samples.
TEST_F(CrashEffectsTest, TheCrunchIsLongerAndLouderThanTheKnock) {
    ASSERT_TRUE(effects->knock && effects->crunch);
    const std::size_t head = effects->knock->samples.size();
    const auto measure = [head](const AudioClip& clip) {
        double energy = 0;
        int clipped = 0;
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            const int s = clip.samples[i];
            if (i < head) energy += static_cast<double>(s) * s;
            clipped += std::abs(s) >= 32767 ? 1 : 0;
        }
        const auto n = static_cast<double>(std::max<std::size_t>(clip.samples.size(), 1));
        return std::pair{std::sqrt(energy / static_cast<double>(head)) / 32767.0, clipped / n};
    };
    const auto [knockLoudness, knockClipped] = measure(*effects->knock);
    const auto [crunchLoudness, crunchClipped] = measure(*effects->crunch);
    EXPECT_GT(effects->crunch->samples.size(), 2 * effects->knock->samples.size());
    EXPECT_GT(crunchLoudness, 1.3 * knockLoudness);
    EXPECT_GT(knockLoudness, 0.05);
    EXPECT_LT(knockClipped, 0.01);
    EXPECT_LT(crunchClipped, 0.01);
}

// With sound off in the settings a crash still shows but plays nothing.
TEST_F(CrashEffectsTest, NoSoundWhenSoundIsOff) {
    rt.service<SettingsStore>()->setInt("isSound", 0);
    effects->crash(point, normal, 15);
    EXPECT_EQ(effects->lastClip(), nullptr);
    EXPECT_GT(effects->liveSparks(), 0);
}

}  // namespace
}  // namespace taxi
