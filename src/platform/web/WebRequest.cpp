/*
 * Holds the state of one transfer and turns a finished picture answer into a texture. Pieces
 * arrive through appendBody, finish closes the request, and rearm makes it ready for another
 * round. loadImageInto goes from cheap to costly: outcome, picture size, budget, then the full
 * decode.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>

#include "common/Log.h"
#include "platform/render/Texture.h"

namespace taxi {

bool WebRequest::appendBody(std::string_view piece, std::size_t limit) {
    // Compares with the room left, which cannot wrap below zero: with a limit of 10 and 8 bytes
    // held, a piece of 3 is refused whole.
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
    body_.clear();
    error_.clear();
    status_ = 0;
    done_ = false;
    // The picture's use and budget do not carry over, so forPicture has to be called again after
    // this.
    use_ = PictureUse::Icon;
    budget_.reset();
}

DecodeLimits pictureLimits(PictureUse use) {
    switch (use) {
        case PictureUse::Icon:
            return {512, std::size_t{1} << 20};
        case PictureUse::Banner:
        case PictureUse::Interstitial:
            return {2048, std::size_t{4} << 20};
    }
    return {512, std::size_t{1} << 20};
}

bool WebRequest::loadImageInto(Texture& texture, Log& log) const {
    if (!done_ || !error_.empty()) {
        log.line("web: no picture to load, the download did not succeed");
        return false;
    }
    constexpr std::string_view what = "downloaded picture";
    const DecodeLimits limits = pictureLimits(use_);
    const auto size = Image::probe(bytes(), log, what, limits);
    if (!size) return false;
    // Taken before decoding, so a picture over the budget never has its pixels unpacked. If the
    // decode fails, the lease goes out of scope here instead of moving to the texture.
    PictureBudget::Lease lease;
    if (budget_) {
        lease = budget_->take(PictureBudget::costOf(size->width, size->height));
        if (!lease) {
            log.print("web: a downloaded picture of ", size->width, "x", size->height, " does not fit in the ",
                      budget_->capacity() >> 20, " MB for downloaded pictures (", budget_->used() >> 20,
                      " MB held), refused");
            return false;
        }
    }
    Image image = Image::decode(bytes(), log, what, limits);
    if (image.empty()) return false;
    texture.setImage(std::move(image), std::move(lease));
    return true;
}

}  // namespace taxi
