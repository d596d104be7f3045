/*
 * Posts a form for the list of promoted games, then downloads their pictures one after another.
 * StartLoading starts getCrossPromo, which fills the lists and calls FetchImage; each successful
 * waitFor_Image stores its picture, advances ImageIndex and calls FetchImage again until the last.
 * The outcome is left in ResponseFail and isAllImagesDownloaded for the widget to poll.
 */
#include "promo/CrossPromotion.h"

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Texture.h"
#include "platform/web/ServicesUrl.h"
#include "platform/web/WebService.h"
#include "promo/FeedAnswer.h"

namespace taxi {

void CrossPromotion::awake() {
    runtime().keepAlive(gameObject());
    isAllImagesDownloaded = false;
    appId = "1037";
    imei = "2616236463767";
    aid = "61623471627";
    adid = "6723243";
    crossPromo_Getdata = WebForm{};
    crossPromo_Getdata.addField("id", appId);
    crossPromo_Getdata.addField("imei", imei);
    crossPromo_Getdata.addField("aid", aid);
    crossPromo_Getdata.addField("adid", adid);
}

void CrossPromotion::StartLoading() {
    if (isCalled) return;
    // Set before the answer is known and not cleared on failure, so a failed request is not
    // repeated in this run. The flag is static and holds across instances.
    isCalled = true;
    startRoutine(getCrossPromo());
}

WebService* CrossPromotion::web() const { return runtime().service<WebService>(); }

Routine CrossPromotion::getCrossPromo() {
    WebService* service = web();
    if (!service) {
        ResponseFail = true;
        co_return;
    }
    auto request = service->post(servicesUrl(runtime(), kFeedPath), crossPromo_Getdata);
    const WebRequest& answer = co_await request;
    if (answer.failed() || ResponseFail) {
        ResponseFail = true;
        co_return;
    }
    FeedAnswer feed = FeedAnswer::read(answer.text());
    DataLine = std::move(feed.DataLine);
    AppImage = std::move(feed.AppImage);
    AppLink = std::move(feed.AppLink);
    if (feed.failed) {
        // "NA" or empty means nothing to promote; only a broken entry is worth a line.
        if (!DataLine.empty()) log().line("cross promotion: an entry of the feed has no link");
        ResponseFail = true;
        co_return;
    }
    // Sized before the first download, because waitFor_Image writes by index.
    image.assign(AppImage.size(), nullptr);
    FetchImage();
}

void CrossPromotion::FetchImage() {
    if (AppImage.empty()) return;
    WebService* service = web();
    if (!service) return;
    startRoutine(waitFor_Image(service->getImage(AppImage[static_cast<std::size_t>(ImageIndex)], PictureUse::Icon)));
}

// The pointer is taken by value so that the coroutine's frame keeps the request alive while it
// waits, and answer stays valid.
Routine CrossPromotion::waitFor_Image(std::shared_ptr<WebRequest> request) {
    const WebRequest& answer = co_await request;
    // A failed picture stalls the chain: the widget keeps its own pictures.
    if (answer.failed()) {
        log().print("cross promotion: a picture did not download (", answer.error(), ")");
        co_return;
    }
    auto texture = std::make_shared<Texture>(100, 100);
    texture->setMipmaps(false);
    // A body that is no picture counts as a failed download, not as a blank entry.
    if (!answer.loadImageInto(*texture, log())) co_return;
    const auto index = static_cast<std::size_t>(ImageIndex);
    image[index] = std::move(texture);
    // With three entries this holds at index 2. The flag is raised only after the last picture is
    // stored, so a reader that sees it finds no null in image.
    if (index + 1 == AppImage.size()) {
        isAllImagesDownloaded = true;
        co_return;
    }
    ++ImageIndex;
    FetchImage();
}

}  // namespace taxi
