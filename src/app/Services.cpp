#include "app/Services.h"

#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

void addPlatformServices(Runtime& runtime, const AppOptions& options) {
    const auto prefs = options.prefs.empty() ? defaultSettingsPath() : std::filesystem::path(options.prefs);
    runtime.addService(SettingsStore::open(prefs, runtime.log()));
    auto launch = std::make_unique<LaunchOptions>();
    launch->autopilot = options.autopilot;
    if (!options.services.empty()) launch->servicesUrl = options.services;
    runtime.addService(std::move(launch));
    // Headless runs read no devices: only injected input counts.
    runtime.addService(std::make_unique<Input>(!options.headless));
    runtime.addService(std::make_unique<PhysicsWorld>());
}

}  // namespace taxi
