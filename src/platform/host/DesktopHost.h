// DesktopHost: the host on a desktop. The game is its own process: the
// package facts come from the build, there is no platform sign-in service
// (the player is never signed in and sign-in fails), and the host shows no
// splash view or ads of its own, so hiding them has nothing to do.
#pragma once

#include <string>

#include "platform/host/Host.h"

namespace taxi {

class Log;

class DesktopHost final : public Host {
public:
    /// The log must outlive the host.
    DesktopHost(std::string packageName, std::string versionName, Log& log);

    [[nodiscard]] HostAnswer<std::string> packageName() const override;
    [[nodiscard]] HostAnswer<std::string> versionName() const override;
    [[nodiscard]] HostAnswer<bool> isLogin() const override;
    HostAnswer<HostDone> onSignInButtonClicked() override;
    HostAnswer<HostDone> hideSplashView() override;
    HostAnswer<HostDone> hideAds() override;

    /// How many times each call was made, for tests and the run report.
    [[nodiscard]] int signInRequests() const { return signInRequests_; }
    [[nodiscard]] int splashHides() const { return splashHides_; }

private:
    std::string packageName_, versionName_;
    Log& log_;
    int signInRequests_ = 0;
    int splashHides_ = 0;
    bool signInLogged_ = false;
};

}  // namespace taxi
