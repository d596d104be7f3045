// A logic-only UI: runtime, a 1280 x 720 screen, injected input and the UI
// services without a renderer. UI units equal pixels at this size, with
// (0, 0) at the screen centre, so screen = (640 + x, 360 - y).
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

namespace taxi::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        screen = &runtime.addService(std::make_unique<Screen>(1280, 720));
        input = &runtime.addService(std::make_unique<Input>(false));
        ui = &runtime.addService(std::make_unique<UiSystem>(runtime, nullptr));
        gui = &runtime.addService(std::make_unique<Gui>(*ui, nullptr));
        root = &runtime.createObject("UI Root");
        root->addComponent<UiRoot>(720.0f);
    }

    /// A widget object under a parent at a UI position.
    GameObject& widget(const char* name, GameObject* parent, const Vec2& at, const Vec2& size) {
        GameObject& o = runtime.createObject(name, parent ? parent : root);
        o.transform().setLocalPosition(Vec3(at, 0));
        o.addComponent<Sprite>("button").setSize(size);
        return o;
    }

    /// A button that logs its events into `events` as "<name>:press" and so on.
    Button& button(const char* name, GameObject* parent, const Vec2& at, const Vec2& size) {
        GameObject& o = widget(name, parent, at, size);
        o.addComponent<TouchCollider>();
        Button& b = o.addComponent<Button>();
        const std::string n = name;
        b.onPress.add([this, n] { events.push_back(n + ":press"); });
        b.onRelease.add([this, n] { events.push_back(n + ":release"); });
        b.onClick.add([this, n] { events.push_back(n + ":click"); });
        return b;
    }

    static Vec2 toScreen(const Vec2& ui) { return {640 + ui.x, 360 - ui.y}; }
    void step() { runtime.frame(1.0f / 60); }
    void tap(const Vec2& ui, int id = 0) {
        input->injectPointerDown(toScreen(ui), id);
        step();
        input->injectPointerUp(toScreen(ui), id);
        step();
    }

    Runtime runtime;
    Screen* screen = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    Gui* gui = nullptr;
    GameObject* root = nullptr;
    std::vector<std::string> events;
};

}  // namespace taxi::test
