/*
 * Runs ad requests and reachability checks without blocking, as a list of pending entries that
 * pump() walks. fetch() and check() start a request and queue it; pump() hands each finished one
 * to advance(), which either settles it or, for an ad, goes on to load its picture. Results are
 * collected during the walk and delivered after it, so the list may grow again from inside a
 * callback. Time comes from the caller: now must run on the same clock in all three calls.
 */
#include "platform/ads_sdk/HouseAdClient.h"

#include "common/Log.h"
#include "platform/render/Texture.h"
#include "platform/web/ServicesUrl.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {

AdFetch failed(AdFetch::Outcome outcome, std::string message) {
    AdFetch f;
    f.outcome = outcome;
    f.message = std::move(message);
    return f;
}

}  // namespace

void HouseAdClient::fetch(WebService* web, int network, AdKind kind, const std::string& unit, const std::string& app,
                          double now, Done done) {
    Pending p;
    p.deadline = now + timeout_;
    p.kind = kind;
    p.done = std::move(done);
    // Without a web service the entry is queued all the same, with no request. The next pump()
    // then reports the error, so done is not called from inside fetch().
    if (web) {
        WebForm form;
        form.addField("network", std::to_string(network));
        form.addField("kind", kindField(kind));
        form.addField("unit", unit);
        form.addField("app", app);
        p.request = web->post(joinUrl(base_, kAdPath), form);
    }
    pending_.push_back(std::move(p));
}

void HouseAdClient::check(WebService* web, const std::string& path, double now, std::function<void(bool)> done) {
    Pending p;
    p.deadline = now + timeout_;
    p.checked = std::move(done);
    if (web) p.request = web->get(joinUrl(base_, path));
    pending_.push_back(std::move(p));
}

// Takes one step for an entry whose request is done or was never made. True means that its
// callback has moved into calls and the entry must be removed; false means that it now waits for
// its picture.
bool HouseAdClient::advance(Pending& p, WebService* web, Log& log, std::vector<std::function<void()>>& calls) {
    const WebRequest* r = p.request.get();
    if (p.checked) {
        // A check looks at nothing but whether the request failed; the answer's text is ignored.
        // No request counts as a failure.
        calls.push_back([done = std::move(p.checked), ok = r && !r->failed()] { done(ok); });
        return true;
    }
    // Moves the callback out of the entry, so it can be used once per entry and each use is
    // followed by returning true.
    auto give = [&](AdFetch f) {
        calls.push_back([done = std::move(p.done), f = std::move(f)]() mutable { done(std::move(f)); });
    };
    if (!r) {
        give(failed(AdFetch::Outcome::Error, "no web service"));
        return true;
    }
    if (r->failed()) {
        give(failed(AdFetch::Outcome::Error, r->error()));
        return true;
    }
    // Set once the text answer has been read, so the request at hand is the picture's and
    // completes the ad.
    if (p.picture) {
        auto texture = std::make_shared<Texture>();
        texture->setMipmaps(false);
        if (!r->loadImageInto(*texture, log)) {
            give(failed(AdFetch::Outcome::Error, "the ad's picture is unreadable"));
            return true;
        }
        AdFetch f;
        f.outcome = AdFetch::Outcome::Filled;
        f.ad = std::move(p.ad);
        f.ad.picture = std::move(texture);
        give(std::move(f));
        return true;
    }
    HouseAdAnswer answer = readHouseAdAnswer(r->text());
    if (answer.kind == HouseAdAnswer::Kind::NoFill) {
        give(failed(AdFetch::Outcome::NoFill, "no ad to show"));
        return true;
    }
    if (answer.kind == HouseAdAnswer::Kind::Malformed || !web) {
        give(failed(AdFetch::Outcome::Error, "the ad network's answer is unreadable"));
        return true;
    }
    p.ad.ad = std::move(answer.ad);
    p.picture = true;
    // The same deadline covers the picture.
    p.request =
        web->getImage(p.ad.ad.picture, p.kind == AdKind::Banner ? PictureUse::Banner : PictureUse::Interstitial);
    return false;
}

void HouseAdClient::pump(WebService* web, Log& log, double now) {
    std::vector<std::function<void()>> calls;
    for (std::size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        bool over = false;
        // An entry without a request counts as finished, or it would sit here until its deadline.
        if (!p.request || p.request->done()) {
            over = advance(p, web, log, calls);
        }
        // Checked after advance(), so an answer that is ready in the same pass as the deadline
        // still counts. An ad that has just begun loading its picture can time out here at once.
        if (!over && now >= p.deadline) {
            if (p.checked)
                calls.push_back([done = std::move(p.checked)] { done(false); });
            else
                calls.push_back([done = std::move(p.done)] {
                    done(failed(AdFetch::Outcome::Timeout, "the ad network did not answer in time"));
                });
            over = true;
        }
        if (over)
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Called after the walk: an answer may start the next fetch.
    for (auto& call : calls) call();
}

}  // namespace taxi
