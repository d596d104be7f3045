// VendorAnalytics: the vendor's analytics service: custom events with a map
// of values, the standard game-start event, performance reporting, and the
// scene-load notice the game reports scene changes from.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace taxi {

class VendorAnalytics {
public:
    using Values = std::map<std::string, std::string>;

    virtual ~VendorAnalytics() = default;
    virtual void customEvent(const std::string& name, const Values& values) = 0;
    virtual void gameStart() = 0;
    virtual void enablePerformanceReporting() = 0;
    [[nodiscard]] virtual bool performanceReporting() const = 0;
    /// Calls `handler` with the scene's name after each scene load.
    virtual void onSceneLoaded(std::function<void(const std::string& scene)> handler) = 0;
};

}  // namespace taxi
