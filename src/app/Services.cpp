#include "app/Services.h"

#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

void addPlatformServices(Runtime& runtime, const AppOptions& options) {
    const auto prefs = options.prefs.empty() ? defaultSettingsPath() : std::filesystem::path(options.prefs);
    runtime.addService(SettingsStore::open(prefs, runtime.log()));
}

}  // namespace taxi
