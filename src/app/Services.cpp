#include "app/Services.h"

#include "app/GraphicsQualityChoice.h"

#include "content/SpriteArt.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/host/DesktopHost.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {

// Screen, renderer, widgets, GUI pass and audio. A headless run renders
// offscreen only when it has to write a screenshot; otherwise it runs
// logic-only: widgets still route pointers, nothing draws.
void addPresentationServices(Runtime& runtime, const AppOptions& options, Input& input, SettingsStore& settings) {
    runtime.addService(std::make_unique<Screen>(options.width, options.height));
    auto& quality = runtime.addService(std::make_unique<QualitySettings>());
    runtime.addService(std::make_unique<GraphicsQualityChoice>(settings, quality, parseQuality(options.quality),
                                                               !options.headless));
    Renderer* renderer = nullptr;
    if (!options.headless || !options.screenshot.empty() || options.renderHeadless) {
        RendererOptions ro;
        ro.window.width = options.width;
        ro.window.height = options.height;
        ro.window.offscreen = options.headless;
        ro.window.gles = options.gles;
        ro.screenshotPath = options.screenshot;
        if (auto made = Renderer::create(ro, runtime.log())) {
            renderer = &runtime.addService(std::move(made));
            input.addEventListener([renderer](const SDL_Event& e) { renderer->window().handleEvent(e); });
        }
    }
    auto& ui = runtime.addService(std::make_unique<UiSystem>(runtime, renderer));
    if (ui.font()->valid()) ui.setAtlas(buildSpriteArt(*ui.font(), *ui.boldFont()));
    runtime.addService(std::make_unique<Gui>(ui, renderer));
    runtime.addService(std::make_unique<AudioDevice>(runtime.log(), !options.headless));
}

}  // namespace

void addPlatformServices(Runtime& runtime, const AppOptions& options) {
    const auto prefs = options.prefs.empty() ? defaultSettingsPath() : std::filesystem::path(options.prefs);
    auto& settings = runtime.addService(SettingsStore::open(prefs, runtime.log()));
    auto launch = std::make_unique<LaunchOptions>();
    launch->autopilot = options.autopilot;
    if (!options.services.empty()) launch->servicesUrl = options.services;
    runtime.addService(std::move(launch));
    runtime.addService(std::make_unique<WebService>(runtime.log()));
    runtime.addService(std::make_unique<Browser>(runtime.log()));
    runtime.addService(std::make_unique<DeviceInfo>(settings, runtime.log(), "Taxi"));
    runtime.addService(std::make_unique<DesktopHost>(TAXI_PACKAGE_NAME, TAXI_VERSION_NAME, runtime.log()));
    // Headless runs read no devices: only injected input counts.
    auto& input = runtime.addService(std::make_unique<Input>(!options.headless));
    runtime.addService(std::make_unique<PhysicsWorld>());
    addPresentationServices(runtime, options, input, settings);
}

}  // namespace taxi
