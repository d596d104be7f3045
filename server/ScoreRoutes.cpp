#include "AnswerFormat.h"
#include "ClientAddress.h"
#include "Form.h"
#include "Leaderboard.h"
#include "Routes.h"
#include "ScoreFields.h"

namespace taxi::server {

void reject(const RouteContext& ctx, HttpResponse& res, int status, std::string_view route,
            std::string_view reason) {
  res.status = status;
  res.contentType = "text/plain; charset=utf-8";
  res.body = std::string(reason) + "\n";
  ctx.rejections.line(std::string(route) + " " + std::to_string(status) + " " + std::string(reason));
}

void sendText(HttpResponse& res, std::string body) {
  res.status = 200;
  res.contentType = "text/plain; charset=utf-8";
  res.body = std::move(body);
}

namespace {

// Each limiter's keys carry a prefix, so a device id never meets an address.
std::string limitKey(char kind, std::string_view text) {
  std::string key(1, kind);
  key += text;
  return key;
}

void tooMany(const RouteContext& ctx, HttpResponse& res, RateLimiter::Decision d,
             std::string_view route, std::string_view which) {
  res.setHeader("Retry-After", std::to_string(d.retryAfter.count()));
  reject(ctx, res, 429, route, which);
}

}  // namespace

bool withinLimit(const RouteContext& ctx, RateLimiter& limiter, char kind, std::string_view key,
                 HttpResponse& res, std::string_view route, std::string_view which) {
  const auto d = limiter.take(limitKey(kind, key), ctx.clock.steadyNow());
  if (!d.allowed) tooMany(ctx, res, d, route, which);
  return d.allowed;
}

namespace {

void saveScore(RouteContext& ctx, const HttpRequest& req, HttpResponse& res) {
  const auto now = ctx.clock.steadyNow();
  // The address limit comes first so that floods of malformed posts are
  // throttled too, not only well-formed ones.
  if (auto d = ctx.perAddress.take(limitKey('a', addressKey(req.clientAddress)), now); !d.allowed) {
    return tooMany(ctx, res, d, "savescore", "address rate limit");
  }
  auto form = parseForm(req.body);
  if (!form) return reject(ctx, res, 400, "savescore", form.error());
  auto sub = readSubmission(form.value());
  if (!sub) return reject(ctx, res, 400, "savescore", sub.error());
  const Submission& s = sub.value();
  if (auto d = ctx.perDevice.take(limitKey('d', s.deviceId), now); !d.allowed) {
    return tooMany(ctx, res, d, "savescore", "device rate limit");
  }
  NewScore row;
  row.gameId = s.gameId;
  row.deviceId = s.deviceId;
  row.name = s.name;
  row.score = s.score;
  row.iconId = s.iconId;
  row.star = s.star;
  row.clientDate = s.clientDate;
  row.createdUs = ctx.clock.nowUs();
  auto id = ctx.store.add(row);
  if (!id) {
    ctx.rejections.line("savescore: " + id.error());  // an outage would log every request
    return reject(ctx, res, 503, "savescore", "storage unavailable");
  }
  sendText(res, "Score saved");
}

void getScore(RouteContext& ctx, const HttpRequest& req, HttpResponse& res) {
  const auto now = ctx.clock.steadyNow();
  if (auto d = ctx.perAddressReads.take(limitKey('r', addressKey(req.clientAddress)), now); !d.allowed) {
    return tooMany(ctx, res, d, "getscore", "address rate limit");
  }
  auto form = parseForm(req.body);
  if (!form) return reject(ctx, res, 400, "getscore", form.error());
  auto query = readScoreQuery(form.value());
  if (!query) return reject(ctx, res, 400, "getscore", query.error());
  auto rows = collectRows(ctx.store, query.value(), ctx.clock.nowUs(), ctx.board);
  if (!rows) {
    ctx.rejections.line("getscore: " + rows.error());
    return reject(ctx, res, 503, "getscore", "storage unavailable");
  }
  sendText(res, formatRows(rows.value(), query.value().deviceId));
}

}  // namespace

void addScoreRoutes(Router& router, RouteContext& ctx) {
  router.post("/vantic/games/savescore.aspx",
              [&ctx](const HttpRequest& req, HttpResponse& res) { saveScore(ctx, req, res); }, Work::Write);
  router.post("/vantic/games/getscore.aspx",
              [&ctx](const HttpRequest& req, HttpResponse& res) { getScore(ctx, req, res); });
}

}  // namespace taxi::server
