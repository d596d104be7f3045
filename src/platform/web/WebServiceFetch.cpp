// The browser's WebService: the same requests through the page's fetch
// (emscripten_fetch). The browser calls back between frames; the answers
// are handed to their requests in beginFrame, as libcurl's are on the desktop.
// The browser follows redirects itself and speaks only http and https.
#include "platform/web/WebService.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/Log.h"
#include "platform/web/WebUrl.h"

namespace taxi {

namespace {

// Must keep its address while the fetch runs, because the browser's callbacks reach it through
// userData and the posted bytes are read from its `body`.
struct Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<WebRequest> request;
    std::string body;  // the posted form, alive while the browser may read it
    std::size_t limit = 0;
    bool overflow = false;
    bool ended = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // Closing a running fetch calls onEnded(), which writes to this record; the members are
        // still alive in the destructor's body.
        if (fetch) emscripten_fetch_close(fetch);  // aborts one still running
    }
};

// Serves success and failure alike. It only marks the record; pump() tells the two apart by the
// status.
void onEnded(emscripten_fetch_t* fetch) { static_cast<Transfer*>(fetch->userData)->ended = true; }

void onProgress(emscripten_fetch_t* fetch) {
    auto& t = *static_cast<Transfer*>(fetch->userData);
    // totalBytes is the announced length, or 0 if unknown, and the sum is what has arrived so far.
    // With a limit of 1048576, an announced 5000000 sets the flag at the first progress call, long
    // before that much is loaded.
    const std::uint64_t seen = std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > t.limit) t.overflow = true;  // aborted in the next pump, outside the browser's callback
}

constexpr std::size_t kErrorRoom = 64;

// Cuts snprintf's wanted length to what the buffer holds, at most 63 characters; a negative result
// gives 0.
std::size_t fitted(int written) {
    return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), kErrorRoom - 1);
}

}  // namespace

struct WebService::Impl {
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<std::unique_ptr<Transfer>> spare;
    std::size_t formRoom = 0;  // every transfer's body keeps this much
};

WebService::WebService(Log& log, WebLimits limits)
    : log_(log), limits_(limits), pictures_(limits.pictureBudget), impl_(std::make_unique<Impl>()) {}

WebService::~WebService() = default;

void WebService::reserveFormRoom(std::size_t bytes) {
    // The room only grows: asking for 500 after 2000 leaves it at 2000. Spare records grow now,
    // others when start() next posts with them; a running one is left alone, since growing could
    // move the bytes being sent.
    impl_->formRoom = std::max(impl_->formRoom, bytes);
    for (auto& t : impl_->spare) t->body.reserve(impl_->formRoom);
}

std::size_t WebService::activeCount() const { return impl_->transfers.size(); }

void WebService::start(const std::shared_ptr<WebRequest>& request, const WebForm* form) {
    if (!isWebUrl(request->url())) {
        log_.line("web: refused a request to an address that is not http or https");
        request->finish(0, "not an http or https address");
        return;
    }
    std::unique_ptr<Transfer> transfer;
    if (impl_->spare.empty()) {
        transfer = std::make_unique<Transfer>();
    } else {
        transfer = std::move(impl_->spare.back());
        impl_->spare.pop_back();
    }
    // A spare record still has `ended` set from its last run, and pump() would finish the new
    // request at once.
    transfer->overflow = false;
    transfer->ended = false;
    transfer->request = request;
    transfer->limit = request->kind() == WebRequest::Kind::Image
                          ? std::min(limits_.maxImageBytes, pictureLimits(request->pictureUse()).maxBytes)
                          : limits_.maxTextBytes;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, form ? "POST" : "GET");
    // The whole body is kept in memory until the end, so pump() can hand it over in one piece.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &onEnded;
    attr.onerror = &onEnded;
    attr.onprogress = &onProgress;
    attr.userData = transfer.get();
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalTimeout.count());
    // Name and value alternate, and the null marks the end of the list.
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (form) {
        transfer->body.reserve(impl_->formRoom);
        form->encodeInto(transfer->body);
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
        attr.requestHeaders = kFormHeaders;
    }
    transfer->fetch = emscripten_fetch(&attr, request->url().c_str());
    // No callback will come for a null fetch, so the request is finished here and the record goes
    // back to the spares.
    if (!transfer->fetch) {
        request->finish(0, "the web layer refused the request");
        transfer->request.reset();
        impl_->spare.push_back(std::move(transfer));
        return;
    }
    impl_->transfers.push_back(std::move(transfer));
}

// The wait is ignored: the callbacks come between frames, so blocking here would only hold them
// up.
void WebService::pump(std::chrono::milliseconds) {
    auto& transfers = impl_->transfers;
    // Stops oversized downloads first, so that the loop below finishes them in the same pump. The
    // pointer is cleared before the close, leaving no reference to a freed fetch.
    for (auto& t : transfers)
        if (t->overflow && !t->ended) emscripten_fetch_close(std::exchange(t->fetch, nullptr));  // calls onEnded
    // The index moves only past transfers still running. When entry 0 is erased, the former entry
    // 1 becomes entry 0 and is looked at next.
    for (std::size_t i = 0; i < transfers.size();) {
        Transfer& t = *transfers[i];
        if (!t.ended && !(t.overflow && !t.fetch)) {
            ++i;
            continue;
        }
        emscripten_fetch_t* f = t.fetch;
        // A fetch closed above for its size has no status or data left; both count as 0.
        const long status = f ? f->status : 0;
        char text[kErrorRoom] = "";
        std::string_view error;
        const std::size_t size = f ? static_cast<std::size_t>(f->numBytes) : 0;
        // The size is checked again because a body can end without a progress call having seen it
        // in full.
        if (t.overflow || size > t.limit) {
            error = {text, fitted(std::snprintf(text, sizeof text, "answer larger than %zu bytes", t.limit))};
        } else {
            // This condition also stores the body. When that succeeds the chain goes on to the
            // status, so a 404 keeps its text and still gets the error "HTTP 404".
            if (f && f->data && !t.request->appendBody(std::string_view(f->data, size), t.limit))
                error = {text, fitted(std::snprintf(text, sizeof text, "answer larger than %zu bytes", t.limit))};
            else if (status == 0 || status == 0xffff)
                error = "the browser could not reach the address";
            else if (status >= 400)
                error = {text, fitted(std::snprintf(text, sizeof text, "HTTP %ld", status))};
        }
        // The placeholder status 0xffff is reported as 0, while a real one such as 503 passes
        // unchanged.
        t.request->finish(status >= 0xffff ? 0 : status, error);
        // Closing frees the fetch and its data, so it comes after the body has been handed over.
        if (f) emscripten_fetch_close(std::exchange(t.fetch, nullptr));
        t.request.reset();
        impl_->spare.push_back(std::move(transfers[i]));
        transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace taxi
