// The house-ad network's two endpoints: ads for the SDKs and their analytics batches.
#include <array>
#include <atomic>
#include <memory>

#include "AdNetwork.h"
#include "ClientAddress.h"
#include "EventLog.h"
#include "Form.h"
#include "Routes.h"

namespace taxi::server {

namespace {

// A 4xx goes through reject() with its reason, and the answer's own body is not used. Other
// statuses, the 503 included, are sent with their body as plain text.
void send(const RouteContext& ctx, HttpResponse& res, const char* route, PlainAnswer answer) {
    if (answer.status >= 400 && answer.status < 500) return reject(ctx, res, answer.status, route, answer.reason);
    res.status = answer.status;
    res.contentType = "text/plain; charset=utf-8";
    res.body = std::move(answer.body);
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the router's use of them. The counters
// are held by shared pointer because the ad handler runs after this function has returned.
void addAdNetworkRoutes(Router& router, RouteContext& ctx) {
    // Requests counted per network, so each network's fill and error shares hold.
    auto counts = std::make_shared<std::array<std::atomic<uint64_t>, 2>>();
    router.post("/adnet/ad.aspx", [&ctx, counts](const HttpRequest& req, HttpResponse& res) {
        auto form = parseForm(req.body);
        if (!form) return reject(ctx, res, 400, "adnet ad", form.error());
        const std::string_view network = form.value().get("network");
        // The increment comes first, so ordinals start at 1, and being atomic it gives concurrent
        // requests different ones. Any other network gets 0 and is refused by houseAdAnswer. A
        // request with a bad kind or unit still uses up an ordinal.
        const uint64_t ordinal = network == "4" ? ++(*counts)[1] : network == "3" ? ++(*counts)[0] : 0;
        // One settings snapshot serves both the public address and the ad, so a reload in between
        // can't mix two configurations.
        const auto settings = ctx.config.current();
        send(ctx, res, "adnet ad", houseAdAnswer(form.value(), *settings, ctx.publicUrl(*settings), ordinal));
    });
    router.post(
        "/adnet/events.aspx",
        [&ctx](const HttpRequest& req, HttpResponse& res) {
            // Before the form is read, so malformed batches count too.
            if (!withinLimit(ctx, ctx.perAddressEvents, 'e', addressKey(req.clientAddress), res, "adnet events",
                             "address rate limit")) {
                return;
            }
            auto form = parseForm(req.body);
            if (!form) return reject(ctx, res, 400, "adnet events", form.error());
            std::vector<StoredEvent> events;
            PlainAnswer answer = analyticsAnswer(form.value(), ctx.clock.nowUs(), events);
            // A batch counts as accepted only once it is appended: a missing event log or a failed
            // append replaces the 200 with a 503.
            if (answer.status == 200) {
                const auto stored = ctx.events ? ctx.events->append(events) : Result<void>(fail("no events file"));
                if (!stored) {
                    ctx.log.line("adnet events: " + stored.error());
                    answer = {503, "events are not stored now\n", {}};
                }
            }
            send(ctx, res, "adnet events", std::move(answer));
        },
        Work::Write);
}

}  // namespace taxi::server
