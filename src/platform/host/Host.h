// Host: the application that the game runs inside. On a phone this is the
// host activity (package facts, sign-in, the host's own splash view and ads);
// on a desktop it is this process. Every call can fail: a platform without
// the feature answers with an error, and callers take their fallback path.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/core/Service.h"

namespace taxi {

/// The answer of a host call: a value, or the reason the call failed.
template <typename T>
class HostAnswer {
public:
    static HostAnswer success(T value) { return HostAnswer(std::move(value), {}); }
    static HostAnswer failure(std::string reason) { return HostAnswer(std::nullopt, std::move(reason)); }

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    /// The value; only valid when ok().
    [[nodiscard]] const T& value() const { return *value_; }
    /// Why the call failed; empty when ok().
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    HostAnswer(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

/// A call without a result.
struct HostDone {};

class Host : public Service {
public:
    /// The installed game's package name ("com.games.apps.taxi").
    [[nodiscard]] virtual HostAnswer<std::string> packageName() const = 0;
    /// The version name of that package ("1.4.2").
    [[nodiscard]] virtual HostAnswer<std::string> versionName() const = 0;
    /// Whether the player is signed in to the platform's game service.
    [[nodiscard]] virtual HostAnswer<bool> isLogin() const = 0;
    /// Starts the platform's sign-in; the outcome arrives later through isLogin().
    virtual HostAnswer<HostDone> onSignInButtonClicked() = 0;
    /// Hides the splash view the host shows while the game loads.
    virtual HostAnswer<HostDone> hideSplashView() = 0;
    /// Hides ads the host itself shows above the game.
    virtual HostAnswer<HostDone> hideAds() = 0;
};

}  // namespace taxi
