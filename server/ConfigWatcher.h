// ConfigWatcher: holds the current settings and rereads the file when its
// text changes, so ad lists and the feed can be changed on a live server.
// Limits ([server] values) are read once at start.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Config.h"
#include "common/Log.h"

namespace taxi::server {

/// One loaded configuration with the icons drawn for it.
struct Settings {
    Config config;
    std::map<std::string, std::string> icons;  ///< PNG bytes by game id
};

class ConfigWatcher {
public:
    /// Loads `path` and watches it; an empty path means the built-in defaults.
    /// Fails when a given file cannot be read at start.
    [[nodiscard]] static Result<std::unique_ptr<ConfigWatcher>> start(const std::string& path, const Log& log);
    ~ConfigWatcher();
    ConfigWatcher(const ConfigWatcher&) = delete;
    ConfigWatcher& operator=(const ConfigWatcher&) = delete;

    /// The settings in force; callers keep the pointer for one request.
    std::shared_ptr<const Settings> current() const;

private:
    ConfigWatcher(std::string path, const Log& log);
    void load(const std::string& text);
    void watch(std::stop_token stop);

    std::string path_;
    const Log& log_;
    std::string lastText_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Settings> current_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

}  // namespace taxi::server
