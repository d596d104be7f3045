/*
 * Registers the developer page address and three ad list endpoints. The list endpoints share one
 * handler, which parses the form, checks the device fields and the app id, and then sends the list
 * of the requested kind for that app. A failed check ends in a 400 before the configuration is
 * read.
 */
#include "Form.h"
#include "Routes.h"
#include "Text.h"

namespace taxi::server {

namespace {

// Device facts the ad engine sends; they are checked, then dropped.
constexpr const char* kAdFields[] = {"id", "appver", "osver", "model", "appname", "language"};
constexpr std::size_t kMaxAdFieldBytes = 256;

enum class AdKind { Banner, Inter, Reward };

void adList(RouteContext& ctx, AdKind kind, const char* route, const HttpRequest& req, HttpResponse& res) {
    auto form = parseForm(req.body);
    if (!form) return reject(ctx, res, 400, route, form.error());
    for (const char* key : kAdFields) {
        const std::string_view value = form.value().get(key);
        if (value.size() > kMaxAdFieldBytes || !isValidUtf8(value) || hasControlChars(value)) {
            // The reason names the field and leaves out its value, so request text stays out of
            // the log.
            return reject(ctx, res, 400, route, std::string("bad ") + key);
        }
    }
    const std::string_view appId = form.value().get("AppId");
    // An empty AppId is accepted and passed on to adsFor as an empty string.
    if (!appId.empty() && !isDigits(appId, 10)) return reject(ctx, res, 400, route, "bad AppId");
    const AdLists lists = ctx.config.current()->config.adsFor(std::string(appId));
    switch (kind) {
        case AdKind::Banner:
            return sendText(res, lists.banner);
        case AdKind::Inter:
            return sendText(res, lists.interAnswer());
        case AdKind::Reward:
            return sendText(res, lists.reward);
    }
}

}  // namespace

void addAdRoutes(Router& router, RouteContext& ctx) {
    router.get("/android/jsads1.aspx", [&ctx](const HttpRequest&, HttpResponse& res) {
        const auto settings = ctx.config.current();
        // page refers into the settings, so the snapshot must stay held until the text is sent.
        const std::string& page = settings->config.developerPage;
        sendText(res, page.empty() ? ctx.publicUrl(*settings) + "/links/games.aspx" : page);
    });
    // kind and name are captured by value because this helper's parameters are gone when a request
    // arrives. name is kept as a bare pointer, so pass a string literal.
    auto route = [&](const char* path, AdKind kind, const char* name) {
        router.post(
            path, [&ctx, kind, name](const HttpRequest& req, HttpResponse& res) { adList(ctx, kind, name, req, res); });
    };
    route("/sdk/banner.aspx", AdKind::Banner, "banner");
    route("/sdk/inter.aspx", AdKind::Inter, "inter");
    route("/sdk/reward.aspx", AdKind::Reward, "reward");
}

}  // namespace taxi::server
