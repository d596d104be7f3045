// A headless autopilot round on a fresh settings file, started the way
// `taxi --headless --autopilot --scene Scene_Game --seed N` starts it; the
// settings file goes with the round.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/TrafficContent.h"
#include "platform/core/Runtime.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

class SeededRound {
public:
    /// `name` keeps the settings files of tests running at once apart;
    /// empty `services` is the built-in address.
    /// A `traffic` mix builds the city with that traffic instead of the round's own.
    SeededRound(std::uint64_t seed, const std::string& name, const std::string& services = {},
                const TrafficMix* traffic = nullptr)
        : prefs_(std::filesystem::temp_directory_path() / ("taxi-" + name + "-" + std::to_string(::getpid()) + ".db")) {
        removeFiles();
        Controller_StaticValues::ResetStatics();
        AppOptions options;
        options.headless = true;
        options.autopilot = true;
        options.prefs = prefs_.string();
        options.services = services;
        rt_ = std::make_unique<Runtime>();
        rt_->random().setSeed(seed);
        addPlatformServices(*rt_, options);
        registerScenes(*rt_);
        rt_->loadSceneImmediately(kStartupScene);
        if (traffic) {
            rt_->registerScene("Test_City_Traffic", [mix = *traffic](Runtime& rt) { buildGameSceneWith(rt, mix); });
            rt_->loadSceneImmediately("Test_City_Traffic");
        } else {
            rt_->loadSceneImmediately("Scene_Game");
        }
    }
    ~SeededRound() {
        rt_->clear();
        rt_.reset();  // the settings file closes before it goes
        Controller_StaticValues::ResetStatics();
        removeFiles();
    }
    SeededRound(const SeededRound&) = delete;
    SeededRound& operator=(const SeededRound&) = delete;

    [[nodiscard]] Runtime& rt() { return *rt_; }

private:
    void removeFiles() const {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs_.string() + suffix, ec);
    }

    std::filesystem::path prefs_;
    std::unique_ptr<Runtime> rt_;
};

}  // namespace taxi::test
