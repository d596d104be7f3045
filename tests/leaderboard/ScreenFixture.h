// A logic-only menu screen against a loopback score service: a runtime with
// in-memory settings, device facts, web requests, input without devices and
// the UI services without a renderer. The service answers `status` and
// `answer` to every post (or holds it while `stall` is set) and keeps the
// posted bodies.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "../web/FrameDriver.h"
#include "../web/LoopbackServer.h"
#include "platform/core/LaunchOptions.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/DeviceInfo.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        // A device's first submission registers it, as with the real service;
        // registrations are kept apart from the score requests.
        server.routes().Post("/vantic/games/register.aspx",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 std::lock_guard lock(mutex);
                                 registrations.push_back(req.body);
                                 res.set_content(std::string(64, 'a'), "text/plain");
                             });
        server.routes().Post(R"(/vantic/games/(\w+)\.aspx)",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 {
                                     std::lock_guard lock(mutex);
                                     posts.push_back(req.matches[1].str() + "?" + req.body);
                                 }
                                 if (stall) server.stallUntilStopped();
                                 std::lock_guard lock(mutex);
                                 res.status = status;
                                 res.set_content(answer, "text/plain");
                             });
        // One request per connection: a kept-alive one would hold the server's stop for seconds.
        server.routes().set_keep_alive_max_count(1);
        server.start();
        Controller_StaticValues::ResetStatics();
        Runtime& rt = driver.runtime;
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        auto launch = std::make_unique<LaunchOptions>();
        launch->servicesUrl = server.url();
        rt.addService(std::move(launch));
        device = &rt.addService(std::make_unique<DeviceInfo>(*prefs, rt.log(), "Taxi"));
        rt.addService(std::make_unique<Screen>(1280, 720));
        input = &rt.addService(std::make_unique<Input>(false));
        ui = &rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        rt.addService(std::make_unique<Gui>(*ui, nullptr));
        rt.registerScene("Scene_MainMenu", [](Runtime& r) { r.createObject("Menu"); });
    }
    ~ScreenFixture() override { Controller_StaticValues::ResetStatics(); }

    void answerWith(int s, std::string text) {
        std::lock_guard lock(mutex);
        status = s;
        answer = std::move(text);
    }
    std::vector<std::string> posted() {
        std::lock_guard lock(mutex);
        return posts;
    }
    std::vector<std::string> registered() {
        std::lock_guard lock(mutex);
        return registrations;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver.runtime.frame(1.0f / 60);
    }
    [[nodiscard]] GameObject* object(std::string_view name) const { return driver.runtime.findIncludingInactive(name); }
    [[nodiscard]] bool shown(std::string_view name) const {
        GameObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] std::string text(std::string_view name) const {
        GameObject* o = object(name);
        const Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    [[nodiscard]] std::string sprite(std::string_view name) const {
        GameObject* o = object(name);
        const Sprite* s = o ? o->getComponent<Sprite>() : nullptr;
        return s ? s->spriteName() : "<none>";
    }
    [[nodiscard]] const std::string& uid() const { return device->deviceUniqueIdentifier(); }

    std::vector<std::string> registrations;
    std::mutex mutex;
    int status = 200;
    std::string answer = "NA";
    std::atomic<bool> stall = false;
    std::vector<std::string> posts;
    FrameDriver driver;
    SettingsStore* prefs = nullptr;
    DeviceInfo* device = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    // Last, so that it stops before what its handlers use goes.
    LoopbackServer server;
};

}  // namespace taxi::test
