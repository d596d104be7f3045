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

void feed(RouteContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto form = parseForm(req.body);
  if (!form) return reject(ctx, res, 400, "iconads", form.error());
  for (const char* key : kFeedFields) {
    const std::string_view value = form.value().get(key);
    if (value.size() > kMaxFeedFieldBytes || !isTokenText(value, "-_.")) {
      return reject(ctx, res, 400, "iconads", std::string("bad ") + key);
    }
  }
  const std::string_view appId = form.value().get("id");
  if (!appId.empty() && !isDigits(appId, 10)) return reject(ctx, res, 400, "iconads", "bad id");
  const auto settings = ctx.config.current();
  const std::string base = ctx.publicUrl(*settings);
  std::string body;
  for (const PromotedGame* g : settings->config.feedFor(std::string(appId))) {
    if (!settings->icons.contains(g->id)) continue;  // never name a missing picture
    if (!body.empty()) body += "##";
    body += base + "/links/icons/" + g->id + ".png#" + base + "/links/friendlink.aspx?id=" + g->id;
  }
  sendText(res, body.empty() ? "NA" : body);
}

// The game a request's ?id= names, or nullptr after answering 404.
const PromotedGame* requestedGame(const RouteContext& ctx, const Settings& settings,
                                  const httplib::Request& req, httplib::Response& res,
                                  const char* route) {
  const std::string id = req.get_param_value("id");
  const PromotedGame* g = isDigits(id, 10) ? settings.config.game(id) : nullptr;
  if (!g) reject(ctx, res, 404, route, "unknown game");
  return g;
}

void sendHtml(httplib::Response& res, std::string body) {
  res.status = 200;
  res.set_content(std::move(body), "text/html; charset=utf-8");
}

}  // namespace

void addLinkRoutes(httplib::Server& server, RouteContext& ctx) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  server.Post("/links/iconads.aspx", [&ctx](Req req, Res res) { feed(ctx, req, res); });

  server.Get(R"(/links/icons/(\d{1,10})\.png)", [&ctx](Req req, Res res) {
    const auto settings = ctx.config.current();
    const auto it = settings->icons.find(req.matches[1].str());
    if (it == settings->icons.end()) return reject(ctx, res, 404, "icon", "unknown game");
    res.set_header("Cache-Control", "max-age=300");
    res.set_content(it->second, "image/png");
  });

  server.Get("/links/friendlink.aspx", [&ctx](Req req, Res res) {
    const auto settings = ctx.config.current();
    const PromotedGame* g = requestedGame(ctx, *settings, req, res, "friendlink");
    if (!g) return;
    // The target comes from the settings only, so this is no open redirect.
    res.set_redirect(g->store.empty() ? ctx.publicUrl(*settings) + "/links/game.aspx?id=" + g->id
                                      : g->store,
                     302);
  });

  server.Get("/links/game.aspx", [&ctx](Req req, Res res) {
    const auto settings = ctx.config.current();
    if (const PromotedGame* g = requestedGame(ctx, *settings, req, res, "game")) {
      sendHtml(res, gamePage(*g, ctx.publicUrl(*settings)));
    }
  });

  server.Get("/links/games.aspx", [&ctx](Req, Res res) {
    const auto settings = ctx.config.current();
    sendHtml(res, gamesPage(settings->config, ctx.publicUrl(*settings)));
  });

  server.Get("/links/privacy.aspx", [&ctx](Req, Res res) {
    sendHtml(res, privacyPage(ctx.config.current()->config));
  });

  server.Get("/healthz", [](Req, Res res) { sendText(res, "ok"); });
}

}  // namespace taxi::server
