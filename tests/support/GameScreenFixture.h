// A logic-only game screen: runtime with in-memory settings, input without
// devices, physics, a 1280 × 720 screen (or another size) and the UI services without a
// renderer; the start-up scene's global state, flat ground, the taxi and
// the game screen's "UI Root" with the lower message banner.
#pragma once

#include <gtest/gtest.h>

#include "content/EngineScene.h"
#include "content/GameScreenUi.h"
#include "content/Taxi.h"
#include "hud/Controller_GUIController.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "round/Controller_Message.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

using S = Controller_StaticValues;

struct GameScreenFixture : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;

    Runtime rt;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    Gui* gui = nullptr;
    SettingsStore* prefs = nullptr;
    GameObject* car = nullptr;
    Controller_GUIController* screen = nullptr;
    int screenW = 1280, screenH = 720;  ///< set before build()

    /// `showTutorial` and `controlOptions` pick the screen's start.
    void build(bool showTutorial = false, bool controlOptions = false, bool withCar = true) {
        S::ResetStatics();
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        rt.addService(std::make_unique<Screen>(screenW, screenH));
        input = &rt.addService(std::make_unique<Input>(false));
        rt.addService(std::make_unique<PhysicsWorld>());
        ui = &rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        gui = &rt.addService(std::make_unique<Gui>(*ui, nullptr));
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.loadSceneImmediately("Scene_Engine");
        S::showTut = showTutorial;
        S::isControl_Show = controlOptions ? 1 : 0;
        GameObject& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({400, 1, 400});
        if (withCar) car = &buildTaxi(rt, Vec3(0), Quat(1, 0, 0, 0));
        rt.createObject("Controller_Message").addComponent<Controller_Message>();
        screen = buildGameScreenUi(rt).getComponent<Controller_GUIController>();
    }
    void TearDown() override { S::ResetStatics(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    [[nodiscard]] bool active(const char* path) const {
        GameObject* o = rt.findIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] GameObject& object(const char* path) const {
        GameObject* o = rt.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    [[nodiscard]] Rigidbody& body() const { return *car->getComponent<Rigidbody>(); }

    /// The screen point over an object of the UI (after a frame has placed the anchors).
    [[nodiscard]] Vec2 screenPoint(const char* path) const {
        const Vec3 p = object(path).transform().position();
        const UiRoot* root = rt.find("UI Root")->getComponent<UiRoot>();
        return root->uiToScreen({p.x, p.y}, screenW, screenH);
    }
};

}  // namespace taxi::test
