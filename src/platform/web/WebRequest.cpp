/*
 * Holds a request's state from running to done and, through rearm, back to running.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace taxi {

bool WebRequest::appendBody(std::string_view piece, std::size_t limit) {
    // Subtracting the capped size cannot wrap below zero. With a limit of 10 and 8 bytes held, a
    // piece of 3 is refused whole.
    if (piece.size() > limit - std::min(limit, body_.size())) return false;
    body_.append(piece);
    return true;
}

void WebRequest::finish(long status, std::string_view error) {
    status_ = status;
    error_.assign(error);
    done_ = true;
}

void WebRequest::rearm(std::string_view url, Kind kind) {
    url_.assign(url);
    kind_ = kind;
    // clear keeps the strings' capacity, which is what makes re-arming cheap.
    body_.clear();
    error_.clear();
    status_ = 0;
    done_ = false;
}

bool WebRequest::loadImageInto(Texture& texture, Log& log) const {
    if (!done_ || !error_.empty()) {
        log.line("web: no picture to load, the download did not succeed");
        return false;
    }
    return texture.loadImage(bytes(), log, "downloaded picture");
}

}  // namespace taxi
