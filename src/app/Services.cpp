/*
 * Builds the services a run needs from the app's options and hands them to the runtime.
 * addPlatformServices sets up storage, launch options, web, host, ads, input and physics, then
 * addPresentationServices adds what shows and sounds. The order matters: later services are given
 * references to earlier ones or look them up in the runtime, so a service must be added before the
 * first one that uses it.
 */
#include "app/Services.h"

#include "ads/Constants.h"
#include "app/GraphicsQualityChoice.h"

#include "content/ArtCache.h"
#include "content/SpriteArt.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/AssetCache.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/host/DesktopHost.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {

// Generated art is kept beside the settings: "settings.db" → "settings.db.art/".
std::filesystem::path artCacheFolder(const std::filesystem::path& prefs) {
    // += extends the file name itself, where /= would name an entry inside "settings.db".
    auto folder = prefs;
    folder += ".art";
    return folder;
}

// The sprites draw text: a changed font changes them too.
std::uint64_t artCacheKey() {
    // Each step hashes onto the key so far, so the result depends on the art generators' key and
    // on each font's path and size. A font whose size cannot be read counts as 0 instead of
    // failing the start.
    std::uint64_t key = artGeneratorsKey();
    const UiOptions fonts;
    for (const auto& font : {fonts.font, fonts.boldFont}) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(font, ec);
        key = fnv1a(font.string() + ":" + std::to_string(ec ? 0 : size), key);
    }
    return key;
}

// Screen, renderer, widgets, GUI pass and audio. A headless run renders
// offscreen only when it has to write a screenshot; otherwise it runs
// logic-only: widgets still route pointers, nothing draws.
void addPresentationServices(Runtime& runtime, const AppOptions& options, Input& input, SettingsStore& settings) {
    runtime.addService(std::make_unique<Screen>(options.width, options.height));
    auto& quality = runtime.addService(std::make_unique<QualitySettings>());
    runtime.addService(
        std::make_unique<GraphicsQualityChoice>(settings, quality, parseQuality(options.quality), !options.headless));
    // Stays null for a logic-only run and when creation fails; the start goes on either way, and
    // UiSystem and Gui are both given the null.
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
            // The listener holds a plain pointer, so the renderer has to live as long as input
            // delivers events.
            input.addEventListener([renderer](const SDL_Event& e) { renderer->window().handleEvent(e); });
        }
    }
    UiOptions uiOptions;
    uiOptions.cache = runtime.service<AssetCache>();
    auto& ui = runtime.addService(std::make_unique<UiSystem>(runtime, renderer, uiOptions));
    // The sprite art is drawn with the fonts, so without a valid main font no atlas is set.
    if (ui.font()->valid())
        ui.setAtlas(cachedAtlas(runtime.service<AssetCache>(), "sprites",
                                [&] { return buildSpriteArt(*ui.font(), *ui.boldFont()); }));
    // Without a renderer the GUI pass draws nothing; its buttons still answer.
    runtime.addService(std::make_unique<Gui>(ui, renderer)).setRecordsOffline(false);
    runtime.addService(std::make_unique<AudioDevice>(runtime.log(), !options.headless));
}

// The two networks' accounts: the vendor's units are its defaults, the video
// network's zones are the game's Constants.
HouseAdSettings houseAdSettings(const LaunchOptions& launch) {
    HouseAdSettings s;
    s.servicesUrl = launch.servicesUrl;
    s.videoZones = {{Constants::InterstitialZoneID, AdKind::Interstitial},
                    {Constants::AdViewZoneID, AdKind::Banner},
                    {Constants::CurrencyZoneID, AdKind::Rewarded}};
    return s;
}

}  // namespace

// Both the check and the opening of the settings go through here, so they work on the same path.
std::filesystem::path settingsPath(const AppOptions& options) {
    return options.prefs.empty() ? defaultSettingsPath() : std::filesystem::path(options.prefs);
}

// Only checks and words the answer: it opens no store and adds no service, so it can be asked
// before addPlatformServices opens the same path. Empty means no refusal.
std::string settingsRefusal(const AppOptions& options) {
    const auto path = settingsPath(options);
    const SettingsFileCheck check = checkSettingsFile(path);
    if (check.state != SettingsFileState::Refused) return {};
    return "\"" + path.string() + "\" cannot hold the settings: it " + check.reason + "; it was left as it is";
}

void addPlatformServices(Runtime& runtime, const AppOptions& options) {
    const auto prefs = settingsPath(options);
    auto& settings = runtime.addService(SettingsStore::open(prefs, runtime.log()));
    runtime.addService(std::make_unique<AssetCache>(artCacheFolder(prefs), artCacheKey(), runtime.log()));
    auto launch = std::make_unique<LaunchOptions>();
    launch->autopilot = options.autopilot;
    launch->timeOfDay = options.timeOfDay;
    // An empty option leaves the address LaunchOptions starts with.
    if (!options.services.empty()) launch->servicesUrl = options.services;
    runtime.addService(std::move(launch));
    runtime.addService(std::make_unique<WebService>(runtime.log()));
    runtime.addService(std::make_unique<Browser>(runtime.log()));
    runtime.addService(std::make_unique<DeviceInfo>(settings, runtime.log(), "Taxi"));
    runtime.addService(std::make_unique<DesktopHost>(TAXI_PACKAGE_NAME, TAXI_VERSION_NAME, runtime.log()));
    // `launch` was moved from and is null by now, so the options are read back from the runtime;
    // they must be registered before this line.
    runtime.addService(std::make_unique<HouseAdNetworks>(runtime, houseAdSettings(*runtime.service<LaunchOptions>())));
    // Headless runs read no devices: only injected input counts.
    auto& input = runtime.addService(std::make_unique<Input>(!options.headless));
    runtime.addService(std::make_unique<PhysicsWorld>());
    // Comes last because it uses the AssetCache, Input and settings added above.
    addPresentationServices(runtime, options, input, settings);
}

}  // namespace taxi
