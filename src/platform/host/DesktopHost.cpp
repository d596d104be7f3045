/*
 * Answers the host calls from the two strings given at construction and from fixed results, and
 * counts the sign-in and splash calls without starting anything.
 */
#include "platform/host/DesktopHost.h"

#include "common/Log.h"

namespace taxi {

DesktopHost::DesktopHost(std::string packageName, std::string versionName, Log& log)
    : packageName_(std::move(packageName)), versionName_(std::move(versionName)), log_(log) {}

HostAnswer<std::string> DesktopHost::packageName() const { return HostAnswer<std::string>::success(packageName_); }

HostAnswer<std::string> DesktopHost::versionName() const { return HostAnswer<std::string>::success(versionName_); }

HostAnswer<bool> DesktopHost::isLogin() const { return HostAnswer<bool>::success(false); }

// Fails on each call, so the caller can take its fallback path. The counter grows each time, while
// the log line is written once.
HostAnswer<HostDone> DesktopHost::onSignInButtonClicked() {
    ++signInRequests_;
    if (!signInLogged_) {
        // Once per run: every screen that offers sign-in would repeat it.
        log_.line("host: no sign-in service on this platform");
        signInLogged_ = true;
    }
    return HostAnswer<HostDone>::failure("no sign-in service on this platform");
}

HostAnswer<HostDone> DesktopHost::hideSplashView() {
    ++splashHides_;
    return HostAnswer<HostDone>::success({});
}

// Succeeds because there is nothing to hide, and unlike the splash call it is not counted.
HostAnswer<HostDone> DesktopHost::hideAds() { return HostAnswer<HostDone>::success({}); }

}  // namespace taxi
