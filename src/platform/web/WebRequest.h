// WebRequest: one GET or form POST made through the WebService, and its
// answer once the transfer is over. Routines wait for it with
// `co_await request`; the answer is then read on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Routine.h"
#include "platform/render/Image.h"
#include "platform/render/PictureBudget.h"

namespace taxi {

class Log;
class Texture;

/// What a downloaded picture is for; it decides the picture's limits.
enum class PictureUse { Icon, Banner, Interstitial };

/// The limits of a downloaded picture: icons (drawn at about a hundred
/// pixels) at most 512 a side and 1 MB, banners and interstitials at most
/// 2048 a side and 4 MB.
[[nodiscard]] DecodeLimits pictureLimits(PictureUse use);

class WebRequest {
public:
    /// What the answer is for; it decides the size limit.
    enum class Kind { Text, Image };

    WebRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] Kind kind() const { return kind_; }

    /// The transfer is over, with an answer or with an error.
    [[nodiscard]] bool done() const { return done_; }
    /// Empty while running and after a good answer; otherwise why it failed:
    /// a network fault, a time-out, an answer over the size limit, an address
    /// that is not http or https, or an error status ("HTTP 404").
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] bool failed() const { return done_ && !error_.empty(); }
    /// The HTTP status of the answer; 0 when none arrived.
    [[nodiscard]] long status() const { return status_; }

    /// The answer's body (also kept after an error status); empty while running.
    [[nodiscard]] const std::string& text() const { return body_; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    /// The picture's use, and the budget its pixels count in (a picture request).
    void forPicture(PictureUse use, PictureBudget budget) {
        use_ = use;
        budget_ = std::move(budget);
    }
    [[nodiscard]] PictureUse pictureUse() const { return use_; }

    /// Decodes the answer, a PNG within the limits of its use, into the
    /// texture, which takes the picture's own size and holds its share of
    /// the budget. False, with one log line, when the request failed, the
    /// body is not such a picture, or what is left of the budget cannot hold
    /// it; the texture is then left as it was.
    [[nodiscard]] bool loadImageInto(Texture& texture, Log& log) const;

    // The WebService's side.
    /// Appends a piece of the body; false when the limit would be passed.
    [[nodiscard]] bool appendBody(std::string_view piece, std::size_t limit);
    /// Ends the request; an empty error means success.
    void finish(long status, std::string_view error);
    /// Makes a finished request a fresh one for `url`; its texts keep their room.
    void rearm(std::string_view url, Kind kind);
    /// Room for an answer and a failure's reason (a request re-armed again and again).
    void reserve(std::size_t bodyRoom, std::size_t errorRoom) {
        body_.reserve(bodyRoom);
        error_.reserve(errorRoom);
    }

private:
    std::string url_;
    Kind kind_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    PictureUse use_ = PictureUse::Icon;
    mutable std::optional<PictureBudget> budget_;  // shared: a lease taken changes no request
};

namespace detail {
struct WebRequestAwaiter {
    std::shared_ptr<const WebRequest> request;
    bool await_ready() const noexcept { return request->done(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().waitUntil([r = request] { return r->done(); }, h);
    }
    const WebRequest& await_resume() const noexcept { return *request; }
};
}  // namespace detail

/// `co_await request` resumes the routine in the first routine step after
/// the transfer ended and yields the finished request.
inline detail::WebRequestAwaiter operator co_await(const std::shared_ptr<WebRequest>& request) { return {request}; }

}  // namespace taxi
