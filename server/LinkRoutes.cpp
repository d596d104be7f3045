/*
 * Registers the promotion links, the HTML pages and the health check on the router. The feed lists
 * an icon address and a friendlink address for each game; friendlink then redirects to the game's
 * store or to its page here. Handlers that need settings call ctx.config.current() once per
 * request and use that result for the whole answer, while refusals go through reject.
 */
#include "Form.h"
#include "Pages.h"
#include "Routes.h"
#include "Text.h"

namespace taxi::server {

namespace {

// The feed request carries the game's constants only; anything longer or
// stranger than such a constant is refused.
constexpr const char* kFeedFields[] = {"imei", "aid", "adid"};
constexpr std::size_t kMaxFeedFieldBytes = 64;

// Answers with entries of the form icon#link, joined by "##". Games 1 and 2 give
// "<base>/links/icons/1.png#<base>/links/friendlink.aspx?id=1##" followed by the same pair for 2.
void feed(RouteContext& ctx, const HttpRequest& req, HttpResponse& res) {
    auto form = parseForm(req.body);
    if (!form) return reject(ctx, res, 400, "iconads", form.error());
    for (const char* key : kFeedFields) {
        const std::string_view value = form.value().get(key);
        // A value of exactly 64 bytes passes the size check; 65 is refused.
        if (value.size() > kMaxFeedFieldBytes || !isTokenText(value, "-_.")) {
            return reject(ctx, res, 400, "iconads", std::string("bad ") + key);
        }
    }
    const std::string_view appId = form.value().get("id");
    // An empty id is accepted and reaches feedFor as an empty string.
    if (!appId.empty() && !isDigits(appId, 10)) return reject(ctx, res, 400, "iconads", "bad id");
    const auto settings = ctx.config.current();
    const std::string base = ctx.publicUrl(*settings);
    std::string body;
    for (const PromotedGame* g : settings->config.feedFor(std::string(appId))) {
        // drawIcons leaves out games whose drawing failed, so a configured game can lack an icon.
        if (!settings->icons.contains(g->id)) continue;  // never name a missing picture
        if (!body.empty()) body += "##";
        body += base + "/links/icons/" + g->id + ".png#" + base + "/links/friendlink.aspx?id=" + g->id;
    }
    sendText(res, body.empty() ? "NA" : body);
}

// The game a request's ?id= names, or nullptr after answering 404.
const PromotedGame* requestedGame(const RouteContext& ctx, const Settings& settings, const HttpRequest& req,
                                  HttpResponse& res, const char* route) {
    const std::string id = req.queryValue("id");
    // An id that fails the digit check skips the lookup and ends in the same 404 as an unknown
    // game. The pointer leads into `settings`, which the caller must keep while using it.
    const PromotedGame* g = isDigits(id, 10) ? settings.config.game(id) : nullptr;
    if (!g) reject(ctx, res, 404, route, "unknown game");
    return g;
}

void sendHtml(HttpResponse& res, std::string body) {
    res.status = 200;
    res.contentType = "text/html; charset=utf-8";
    res.body = std::move(body);
}

}  // namespace

// The handlers hold `ctx` by reference, so it must outlive the router's use of them.
void addLinkRoutes(Router& router, RouteContext& ctx) {
    using Req = const HttpRequest&;
    using Res = HttpResponse&;
    router.post("/links/iconads.aspx", [&ctx](Req req, Res res) { feed(ctx, req, res); });

    router.get("/links/icons/{}.png", [&ctx](Req req, Res res) {
        const auto settings = ctx.config.current();
        const auto it = settings->icons.find(req.pathParam);
        if (it == settings->icons.end()) return reject(ctx, res, 404, "icon", "unknown game");
        res.setHeader("Cache-Control", "max-age=300");
        res.contentType = "image/png";
        // Copied, not moved, because the settings keep the picture for later requests.
        res.body = it->second;
    });

    router.get("/links/friendlink.aspx", [&ctx](Req req, Res res) {
        const auto settings = ctx.config.current();
        const PromotedGame* g = requestedGame(ctx, *settings, req, res, "friendlink");
        // The 404 is already written, so the handler must leave `res` alone.
        if (!g) return;
        // The target comes from the settings only, so this is no open redirect.
        res.status = 302;
        // With no store address, game 7 leads to "/links/game.aspx?id=7" under the public URL.
        res.setHeader("Location",
                      g->store.empty() ? ctx.publicUrl(*settings) + "/links/game.aspx?id=" + g->id : g->store);
    });

    router.get("/links/game.aspx", [&ctx](Req req, Res res) {
        const auto settings = ctx.config.current();
        if (const PromotedGame* g = requestedGame(ctx, *settings, req, res, "game")) {
            sendHtml(res, gamePage(*g, ctx.publicUrl(*settings)));
        }
    });

    router.get("/links/games.aspx", [&ctx](Req, Res res) {
        const auto settings = ctx.config.current();
        sendHtml(res, gamesPage(settings->config, ctx.publicUrl(*settings)));
    });

    router.get("/links/privacy.aspx",
               [&ctx](Req, Res res) { sendHtml(res, privacyPage(ctx.config.current()->config)); });

    // Captures nothing, so the answer does not depend on the settings.
    router.get("/healthz", [](Req, Res res) { sendText(res, "ok"); });
}

}  // namespace taxi::server
