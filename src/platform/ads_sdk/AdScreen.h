// AdScreen: where the house-ad SDKs put their ads on screen, drawn in the GUI
// pass over the game: banner strips at the top or bottom, and one full-screen
// ad at a time: an interstitial with a close button, or a rewarded video
// (an animated ad with a progress bar and a countdown) that is complete only
// when it has played to the end; closing it early forfeits the reward.
// Keys close it as its button does: Escape or the back key (pad B) either
// ad, Enter (pad A) an interstitial (a video plays to its end and closes).
// Lives on the kept-alive object "AdNetworkScreen".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdPaint.h"
#include "platform/ads_sdk/HouseAd.h"
#include "platform/core/Component.h"

namespace taxi {

class Gui;
class Texture;

/// An ad and its downloaded picture.
struct FetchedAd {
    HouseAd ad;
    std::shared_ptr<Texture> picture;
};

class AdScreen : public Component {
public:
    static constexpr const char* kObjectName = "AdNetworkScreen";

    /// How a full-screen ad ended: played (or, for an interstitial, closed)
    /// to the end, or closed before a video's end.
    using Finished = std::function<void(bool completed)>;

    /// Adds a banner strip, shown at once; gives its id (never 0).
    int addBanner(FetchedAd ad, bool top, std::function<void()> clicked);
    void setBannerVisible(int id, bool visible);
    void removeBanner(int id);
    [[nodiscard]] int visibleBanners() const;

    /// Shows a full-screen ad; false when one is already up.
    bool showFullScreen(FetchedAd ad, bool rewarded, std::function<void()> clicked, Finished finished);
    [[nodiscard]] bool showingFullScreen() const { return full_.has_value(); }
    [[nodiscard]] bool showingVideo() const { return full_ && full_->rewarded; }
    /// Seconds the video has played.
    [[nodiscard]] float videoElapsed() const { return full_ ? full_->elapsed : 0; }
    /// The close button: ends the ad (a video before its end forfeits its reward).
    void closeFullScreen();
    /// The ad itself was tapped: its link opens.
    void clickFullScreen();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    struct Banner {
        int id;
        FetchedAd ad;
        bool top;
        bool visible = true;
        std::function<void()> clicked;
    };
    struct Full {
        FetchedAd ad;
        bool rewarded;
        std::function<void()> clicked;
        Finished finished;
        float elapsed = 0;
        std::uint64_t shownFrame = 0;  ///< a key held as it opens does not close it
    };
    void answerKeys();
    /// Drawn as a top layer of the GUI pass, over every screen.
    void draw(Gui& gui);
    void finish(bool completed);
    void drawBanner(Gui& gui, Banner& banner);
    void drawInterstitial(Gui& gui);
    void drawVideo(Gui& gui);
    void openLink(const std::string& link);

    std::vector<Banner> banners_;
    std::optional<Full> full_;
    // An ad closed inside the GUI pass: its picture is in this frame's draw
    // list, so it is kept until the next frame.
    std::optional<Full> closed_;
    int lastId_ = 0;
    int layer_ = 0;
    AdPainter paint_;
};

}  // namespace taxi
