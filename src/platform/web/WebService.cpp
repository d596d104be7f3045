/*
 * Carries web requests over libcurl without blocking the frame. start() checks the address, ties
 * an easy handle to a Transfer record and adds it to the one multi handle; pump() then drives all
 * running transfers, and writeBody() passes body bytes to the request from inside that call. When
 * libcurl reports an end, pump() finishes the request and puts the record on the spare list for a
 * later start(). libcurl holds raw pointers to the records, so a record must stay at its address
 * until its handle has left the multi handle. Requests that cannot start are finished with an
 * error in start() itself.
 */
#include "platform/web/WebService.h"

#include <algorithm>
#include <cstdio>

#include "common/Log.h"
#include "platform/web/CurlHandles.h"
#include "platform/web/WebUrl.h"

namespace taxi {

namespace {

// One running request: its easy handle inside the multi handle, and the
// request that receives the answer.
struct Transfer {
    CURLM* multi = nullptr;
    detail::EasyHandle easy;
    std::shared_ptr<WebRequest> request;
    std::size_t limit = 0;
    // Set by writeBody() and read by pump(), because libcurl's own result for a stopped body is
    // only a general write error.
    bool overflow = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // Runs before the member `easy` is destroyed, so the handle leaves the multi handle while
        // it still exists. `multi` is set only while the handle is added, which makes this a no-op
        // for spare records.
        if (multi && easy) curl_multi_remove_handle(multi, easy.get());
    }
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t.request->appendBody(std::string_view(data, n), t.limit)) {
        t.overflow = true;
        return 0;  // anything but n makes libcurl end the transfer
    }
    return n;
}

// Room for the failure texts made here ("HTTP 503", the size limit passed).
constexpr std::size_t kErrorRoom = 64;

// snprintf's length, within the buffer it wrote.
std::size_t fitted(int written) {
    return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), kErrorRoom - 1);
}

}  // namespace

struct WebService::Impl {
    // Declared first and so destroyed last: libcurl's global state outlives the multi handle and
    // every easy handle below.
    detail::CurlGlobal global;
    detail::MultiHandle multi;
    // After multi: transfers leave the multi handle before it is cleaned up.
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Finished records, taken again by later transfers.
    std::vector<std::unique_ptr<Transfer>> spare;
    std::string body;  // the form being posted, encoded; its room is reused
};

WebService::WebService(Log& log, WebLimits limits)
    : log_(log), limits_(limits), pictures_(limits.pictureBudget), impl_(std::make_unique<Impl>()) {
    if (impl_->global.ok()) impl_->multi.reset(curl_multi_init());
    if (!impl_->multi) {
        log_.line("web: libcurl did not start; every request will fail");
        return;
    }
    curl_multi_setopt(impl_->multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, limits_.maxConnections);
}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
WebService::~WebService() = default;

std::size_t WebService::activeCount() const { return impl_->transfers.size(); }

void WebService::start(const std::shared_ptr<WebRequest>& request, const WebForm* form) {
    if (!isWebUrl(request->url())) {
        // The address may come from a web answer: say what was wrong, not what it was.
        log_.line("web: refused a request to an address that is not http or https");
        request->finish(0, "not an http or https address");
        return;
    }
    // Without a multi handle `easy` stays null, so a failed libcurl start and a failed
    // curl_easy_init() take the same way out.
    detail::EasyHandle easy(impl_->multi ? curl_easy_init() : nullptr);
    if (!easy) {
        request->finish(0, "the web layer is not available");
        return;
    }
    std::unique_ptr<Transfer> transfer;
    if (impl_->spare.empty()) {
        transfer = std::make_unique<Transfer>();
    } else {
        transfer = std::move(impl_->spare.back());
        impl_->spare.pop_back();
        transfer->overflow = false;
    }
    transfer->request = request;
    // A picture gets the smaller of two limits: with 4 MiB for the service and 1 MiB for its use,
    // the download stops at 1 MiB.
    transfer->limit = request->kind() == WebRequest::Kind::Image
                          ? std::min(limits_.maxImageBytes, pictureLimits(request->pictureUse()).maxBytes)
                          : limits_.maxTextBytes;

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // isWebUrl() sees only the first address; this holds the redirect targets to the same two
    // protocols.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With maxRedirects at 0 a 302 is itself the answer and finishes without an error, as pump()
    // counts only 400 and above as failures.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, limits_.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeout.count()));
    // Ends the transfer early when the server announces a larger body; writeBody() catches bodies
    // of unannounced length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "taxi");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
    // The way back from an easy handle to its record in pump(). The record is on the heap, so the
    // pointer holds when the vector of owners grows.
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
    if (form) {
        std::string& body = impl_->body;
        form->encodeInto(body);
        // The size must be set before COPYPOSTFIELDS, which otherwise measures the text with
        // strlen. libcurl takes its own copy there, so the shared buffer is free for the next form
        // at once. Setting the fields also turns the request from GET into POST.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    // On refusal the local `easy` frees the handle, while the record drops its request and stays
    // usable as a spare.
    if (curl_multi_add_handle(impl_->multi.get(), e) != CURLM_OK) {
        request->finish(0, "the web layer refused the request");
        transfer->request.reset();
        impl_->spare.push_back(std::move(transfer));
        return;
    }
    transfer->multi = impl_->multi.get();
    transfer->easy = std::move(easy);
    impl_->transfers.push_back(std::move(transfer));
}

void WebService::reserveFormRoom(std::size_t bytes) { impl_->body.reserve(bytes); }

void WebService::pump(std::chrono::milliseconds wait) {
    auto& transfers = impl_->transfers;
    // Also covers a missing multi handle, since start() then never adds a transfer.
    if (transfers.empty()) return;
    CURLM* multi = impl_->multi.get();
    if (wait.count() > 0) curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);

    int left = 0;
    // The message belongs to libcurl and is gone once its handle is removed, so result and status
    // are read before the removal below.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        char text[kErrorRoom] = "";
        std::string_view error;
        // The size case comes first, as a body stopped by writeBody() also carries a libcurl
        // error. A 404 is a success to libcurl, so the status is checked last; its body has
        // already reached the request.
        if (t->overflow || msg->data.result == CURLE_FILESIZE_EXCEEDED)
            error = {text, fitted(std::snprintf(text, sizeof text, "answer larger than %zu bytes", t->limit))};
        else if (msg->data.result != CURLE_OK)
            error = curl_easy_strerror(msg->data.result);
        else if (status >= 400)
            error = {text, fitted(std::snprintf(text, sizeof text, "HTTP %ld", status))};
        t->request->finish(status, error);
        // Finishing only marks the request; the handle goes here, outside
        // libcurl's callbacks, and the record waits for the next transfer.
        auto it = std::find_if(transfers.begin(), transfers.end(), [t](const auto& p) { return p.get() == t; });
        // Taking ownership before the erase keeps the record alive. The handle then leaves the
        // multi handle before it is freed, and clearing `multi` stops the destructor from removing
        // it again.
        std::unique_ptr<Transfer> done = std::move(*it);
        transfers.erase(it);
        curl_multi_remove_handle(multi, done->easy.get());
        done->multi = nullptr;
        done->easy.reset();
        done->request.reset();
        impl_->spare.push_back(std::move(done));
    }
}

}  // namespace taxi
