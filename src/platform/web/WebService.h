// WebService: the runtime's web requests on libcurl's multi interface. Every
// transfer runs inside the frame's input step (beginFrame) on the main
// thread, so answers arrive there and routines awaiting them resume in the
// same frame's routine step. Only http and https, TLS verification on, no
// compressed answers, a size limit on every body and time-outs on every request.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Service.h"
#include "platform/web/WebForm.h"
#include "platform/web/WebRequest.h"

namespace taxi {

class Log;

/// Bounds applied to every request.
struct WebLimits {
    /// Time allowed to reach the server.
    std::chrono::milliseconds connectTimeout{10'000};
    /// Time allowed for the whole request, answer included.
    std::chrono::milliseconds totalTimeout{30'000};
    /// Largest text answer, in bytes.
    std::size_t maxTextBytes = std::size_t{1} << 20;
    /// Largest picture download, in bytes (a picture's use may allow less).
    std::size_t maxImageBytes = std::size_t{4} << 20;
    /// Memory all downloaded pictures together may hold (see PictureBudget).
    std::size_t pictureBudget = std::size_t{64} << 20;
    /// Redirects followed (to http or https only).
    long maxRedirects = 3;
    /// Transfers running at once; later ones wait their turn inside libcurl.
    long maxConnections = 8;
};

class WebService : public Service {
public:
    /// The log must outlive the service.
    explicit WebService(Log& log, WebLimits limits = {});
    ~WebService() override;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    /// Starts a GET of a text answer. Never null: an address that is not
    /// http or https gives a request that has already failed.
    [[nodiscard]] std::shared_ptr<WebRequest> get(std::string url);
    /// Starts a form POST (the form's URL-encoded fields as the body).
    [[nodiscard]] std::shared_ptr<WebRequest> post(std::string url, const WebForm& form);
    /// As post, re-arming `reuse` when it is finished and held by the caller
    /// alone (its texts keep their room); otherwise `reuse` becomes a new
    /// request. For senders that post again and again.
    void post(std::shared_ptr<WebRequest>& reuse, std::string_view url, const WebForm& form);
    /// Room for a posted form's encoded body of this many bytes, so that
    /// posting forms up to that size never allocates for the encoding.
    void reserveFormRoom(std::size_t bytes);
    /// Starts a GET of a picture for `use`, with the byte limit of that use;
    /// load it with WebRequest::loadImageInto once done, which counts it in
    /// the service's picture budget.
    [[nodiscard]] std::shared_ptr<WebRequest> getImage(std::string url, PictureUse use);

    /// Frame step 1: moves the transfers on and finishes those that ended.
    void beginFrame(Runtime&) override { pump(); }
    /// As beginFrame; with transfers running, first waits up to `wait` for
    /// network activity (tools and tests that have nothing else to do).
    void pump(std::chrono::milliseconds wait = std::chrono::milliseconds{0});

    /// Requests started and not yet finished.
    [[nodiscard]] std::size_t activeCount() const;
    [[nodiscard]] const WebLimits& limits() const { return limits_; }
    /// The memory shared by every picture downloaded through this service.
    [[nodiscard]] const PictureBudget& pictureBudget() const { return pictures_; }

private:
    struct Impl;  // the libcurl side, kept out of this header
    void start(const std::shared_ptr<WebRequest>& request, const WebForm* form);

    Log& log_;
    WebLimits limits_;
    PictureBudget pictures_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace taxi
