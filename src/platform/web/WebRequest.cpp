#include "platform/web/WebRequest.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace taxi {

bool WebRequest::appendBody(std::string_view piece, std::size_t limit) {
    if (piece.size() > limit - std::min(limit, body_.size())) return false;
    body_.append(piece);
    return true;
}

void WebRequest::finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    done_ = true;
}

bool WebRequest::loadImageInto(Texture& texture, Log& log) const {
    if (!done_ || !error_.empty()) {
        log.line("web: no picture to load, the download did not succeed");
        return false;
    }
    return texture.loadImage(bytes(), log, "downloaded picture");
}

}  // namespace taxi
