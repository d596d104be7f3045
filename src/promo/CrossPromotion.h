// CrossPromotion: the feed of the maker's other games for the main menu's
// corner widget. Fetches the list once per run from the link service, then
// downloads one picture per game, one at a time in answer order. Lives on
// the scene object "CrossProm_Object_InEngine", which survives scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/web/WebForm.h"

namespace taxi {

class Texture;
class WebRequest;
class WebService;

class CrossPromotion : public Component {
public:
    static constexpr const char* kFeedPath = "/links/iconads.aspx";

    /// The feed request has been started in this run.
    static inline bool isCalled = false;
    /// Back to the values of a fresh run (tests).
    static void ResetStatics() { isCalled = false; }

    std::string appId = "1037";
    // Fixed values of the game sent with the request, not facts of the device.
    std::string imei = "2616236463767";
    std::string aid = "61623471627";
    std::string adid = "6723243";
    WebForm crossPromo_Getdata;

    std::vector<std::string> DataLine;
    std::vector<std::string> AppImage;
    /// Store link per entry, in answer order.
    std::vector<std::string> AppLink;
    /// Downloaded pictures, same length and order as AppImage; null until arrived.
    std::vector<std::shared_ptr<Texture>> image;
    int ImageIndex = 0;
    /// The answer was unusable (no connection, error status, "NA", empty, a bad entry).
    bool ResponseFail = false;
    /// Every picture has arrived.
    bool isAllImagesDownloaded = false;

    void awake() override;
    /// Starts the feed unless it was started before in this run.
    void StartLoading();

private:
    Routine getCrossPromo();
    void FetchImage();
    Routine waitFor_Image(std::shared_ptr<WebRequest> request);
    [[nodiscard]] WebService* web() const;
};

}  // namespace taxi
