// A logic-only menu run: in-memory settings, a 1280 × 720 screen, injected
// input and the UI services without a renderer, the start-up scene's global
// state and the real menu scenes; "Scene_Garage" stands in as an empty scene
// when the build has none, so a load of it can be seen.
#pragma once

#include <gtest/gtest.h>

#include "content/EngineScene.h"
#include "content/MainMenuScene.h"
#include "content/SplashScene.h"
#include "menus/Controller_MainMenu.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "promo/BootController.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

using S = Controller_StaticValues;

struct MenuFixture : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;

    Runtime rt;
    SettingsStore* prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
    Screen* screen = &rt.addService(std::make_unique<Screen>(1280, 720));
    Input* input = &rt.addService(std::make_unique<Input>(false));
    UiSystem* ui = &rt.addService(std::make_unique<UiSystem>(rt, nullptr));
    Gui* gui = &rt.addService(std::make_unique<Gui>(*ui, nullptr));

    MenuFixture() {
        S::ResetStatics();
        BootController::ResetStatics();
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.registerScene("Scene_Splash", buildSplashScene);
        rt.registerScene("Scene_MainMenu", buildMainMenuScene);
        rt.registerScene("Scene_Garage", [](Runtime& r) { r.createObject("Garage"); });
    }
    ~MenuFixture() override {
        S::ResetStatics();
        BootController::ResetStatics();
    }

    /// The global state, then the main menu, one frame in.
    Controller_MainMenu& openMenu() {
        rt.loadSceneImmediately("Scene_Engine");
        rt.loadSceneImmediately("Scene_MainMenu");
        frames(1);
        return *rt.find("UI Root")->getComponent<Controller_MainMenu>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    [[nodiscard]] bool active(const std::string& path) const {
        GameObject* o = rt.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    /// Screen point of an object's middle under "UI Root".
    [[nodiscard]] Vec2 screenPoint(const std::string& path) const {
        GameObject* o = rt.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        const Vec3 p = o ? o->transform().position() : Vec3(0);
        return rt.find("UI Root")->getComponent<UiRoot>()->uiToScreen({p.x, p.y}, 1280, 720);
    }
    /// Press and release over an object, as a finger would.
    void tap(const std::string& path) {
        input->injectTap(screenPoint(path));
        frames(3);
    }
    /// A key pressed and released, a frame each.
    void key(Key k) {
        input->injectKey(k, true);
        frames(1);
        input->injectKey(k, false);
        frames(1);
    }
    void pressBack() {
        input->injectKey(Key::Back, true);
        frames(1);
        input->injectKey(Key::Back, false);
        frames(1);
    }
    /// A drag over the empty sky above the title.
    void swipe(float dx, float dy = 0) {
        input->injectPointerDown({500, 30});
        frames(1);
        input->injectPointerMove({500 + dx, 30 + dy});
        input->injectPointerUp({500 + dx, 30 + dy});
        frames(1);
    }
};

}  // namespace taxi::test
