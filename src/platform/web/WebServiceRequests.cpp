// The requests WebService offers, the same over libcurl and over the
// browser's fetch; each backend starts them in its own start().
#include "platform/web/WebService.h"

#include "platform/web/WebRequest.h"

namespace taxi {

std::shared_ptr<WebRequest> WebService::get(std::string url) {
    auto request = std::make_shared<WebRequest>(std::move(url), WebRequest::Kind::Text);
    start(request, nullptr);
    return request;
}

std::shared_ptr<WebRequest> WebService::post(std::string url, const WebForm& form) {
    auto request = std::make_shared<WebRequest>(std::move(url), WebRequest::Kind::Text);
    start(request, &form);
    return request;
}

void WebService::post(std::shared_ptr<WebRequest>& reuse, std::string_view url, const WebForm& form) {
    // Only a request nobody else can still be reading is re-armed.
    if (reuse && reuse.use_count() == 1 && reuse->done())
        reuse->rearm(url, WebRequest::Kind::Text);
    else
        reuse = std::make_shared<WebRequest>(std::string(url), WebRequest::Kind::Text);
    start(reuse, &form);
}

std::shared_ptr<WebRequest> WebService::getImage(std::string url, PictureUse use) {
    auto request = std::make_shared<WebRequest>(std::move(url), WebRequest::Kind::Image);
    request->forPicture(use, pictures_);
    start(request, nullptr);
    return request;
}

}  // namespace taxi
