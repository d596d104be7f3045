// VideoAds: the video ad network's SDK as the game sees it: configure with
// the app's zones, request full-screen ads (interstitial or rewarded, told
// apart by their zone) and banner views, and the network's events. Events
// are raised on the main thread, never from inside the call that caused them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdEvent.h"

namespace taxi {

/// A full-screen ad the network handed over; show it once.
class VideoInterstitial {
public:
    explicit VideoInterstitial(std::string zoneId) : zoneId(std::move(zoneId)) {}
    virtual ~VideoInterstitial() = default;
    const std::string zoneId;
};

/// A banner view; it stays on screen until destroyed.
class VideoAdView {
public:
    explicit VideoAdView(std::string zoneId) : zoneId(std::move(zoneId)) {}
    virtual ~VideoAdView() = default;
    const std::string zoneId;
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    void markDestroyed() { destroyed_ = true; }

private:
    bool destroyed_ = false;
};

enum class VideoAdOrientation { Portrait, Landscape, All };
enum class VideoAdSize { Banner };
enum class VideoAdPosition { Top, Bottom };

/// Facts about the player the network may target with.
struct VideoUserMetadata {
    int age = 0;
    std::string gender;
    std::vector<std::string> interests;
    double latitude = 0, longitude = 0;
    std::string zipCode;
    int householdIncome = 0;
    std::string maritalStatus;
    std::string educationLevel;
    std::map<std::string, std::string> custom;
};

struct VideoAppOptions {
    VideoAdOrientation orientation = VideoAdOrientation::All;
    bool gdprRequired = false;
    std::string gdprConsentString;
    std::string userId;
    std::map<std::string, std::string> custom;
    std::optional<VideoUserMetadata> metadata;
};

/// Per-request options; none are used today.
struct VideoAdOptions {};

class VideoAds {
public:
    virtual ~VideoAds() = default;

    /// Configures the network for these zones; OnConfigurationCompleted follows.
    virtual void configure(const std::string& appId, const VideoAppOptions& options,
                           const std::vector<std::string>& zoneIds) = 0;
    /// Asks for a full-screen ad in the zone: OnRequestInterstitial or
    /// OnRequestInterstitialFailedWithZone follows.
    virtual void requestInterstitialAd(const std::string& zoneId, std::optional<VideoAdOptions> options) = 0;
    /// Shows a received ad; a rewarded zone's ad watched to the end raises OnRewardGranted.
    virtual void show(const std::shared_ptr<VideoInterstitial>& ad) = 0;
    /// Asks for a banner view: OnAdViewLoaded (shown at once) or OnAdViewFailedToLoad.
    virtual void requestAdView(const std::string& zoneId, VideoAdSize size, VideoAdPosition position,
                               VideoAdOptions options) = 0;
    /// Shows a view again (a destroyed view shows nothing).
    virtual void showAdView(const std::shared_ptr<VideoAdView>& view) = 0;
    virtual void destroyAdView(const std::shared_ptr<VideoAdView>& view) = 0;

    AdEvent<const std::vector<std::string>&> OnConfigurationCompleted;
    AdEvent<const std::shared_ptr<VideoInterstitial>&> OnRequestInterstitial;
    AdEvent<const std::string&> OnRequestInterstitialFailedWithZone;
    /// zone, success, reward name, amount.
    AdEvent<const std::string&, bool, const std::string&, int> OnRewardGranted;
    AdEvent<const std::shared_ptr<VideoAdView>&> OnAdViewLoaded;
    AdEvent<const std::shared_ptr<VideoAdView>&> OnAdViewFailedToLoad;
    AdEvent<const std::shared_ptr<VideoInterstitial>&> OnOpened;
    AdEvent<const std::shared_ptr<VideoInterstitial>&> OnClosed;
    AdEvent<const std::shared_ptr<VideoInterstitial>&> OnExpiring;
    AdEvent<const std::shared_ptr<VideoAdView>&> OnAdViewClicked;
};

}  // namespace taxi
