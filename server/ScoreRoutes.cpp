#include <charconv>

#include "AnswerFormat.h"
#include "ClientAddress.h"
#include "DeviceKeys.h"
#include "Form.h"
#include "Leaderboard.h"
#include "ReplayQueue.h"
#include "Routes.h"
#include "ScoreFields.h"
#include "Text.h"
#include "common/Digest.h"
#include "common/ScoreProof.h"

namespace taxi::server {

void reject(const RouteContext& ctx, HttpResponse& res, int status, std::string_view route, std::string_view reason) {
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

void tooMany(const RouteContext& ctx, HttpResponse& res, RateLimiter::Decision d, std::string_view route,
             std::string_view which) {
    res.setHeader("Retry-After", std::to_string(d.retryAfter.count()));
    reject(ctx, res, 429, route, which);
}

}  // namespace

namespace {

// A shared bucket's key: keyed by the device key where there is one, so the
// table names no address; a plain hash otherwise.
int64_t bucketOf(const RouteContext& ctx, char kind, std::string_view text) {
    const std::string key = limitKey(kind, text);
    if (ctx.deviceKeys) return ctx.deviceKeys->bucketTag(key);
    const Sha256 hash = sha256(std::span(reinterpret_cast<const unsigned char*>(key.data()), key.size()));
    uint64_t tag = 0;
    for (std::size_t i = 0; i < 8; ++i) tag = tag << 8 | hash[i];
    return static_cast<int64_t>(tag);
}

SaveLimit sharedLimit(const RouteContext& ctx, const RateRule& rule, char kind, std::string_view text) {
    SaveLimit limit;
    limit.bucket = bucketOf(ctx, kind, text);
    limit.count = rule.count;
    limit.windowUs = std::chrono::duration_cast<std::chrono::microseconds>(rule.window).count();
    return limit;
}

// The savescore (and registration) limit of the client's address: in the
// store when it shares buckets across servers, else in this server's memory.
bool withinAddressLimit(RouteContext& ctx, const HttpRequest& req, HttpResponse& res, std::string_view route) {
    const std::string address = addressKey(req.clientAddress);
    if (!ctx.store.sharesLimits()) {
        return withinLimit(ctx, ctx.perAddress, 'a', address, res, route, "address rate limit");
    }
    auto token = ctx.store.takeToken(sharedLimit(ctx, ctx.addressRule, 'a', address), ctx.clock.nowUs());
    if (!token) {
        ctx.rejections.line(std::string(route) + ": " + token.error());
        reject(ctx, res, 503, route, "storage unavailable");
        return false;
    }
    if (!token.value().allowed) {
        res.setHeader("Retry-After", std::to_string(token.value().retryAfterS));
        reject(ctx, res, 429, route, "address rate limit");
    }
    return token.value().allowed;
}

}  // namespace

bool withinLimit(const RouteContext& ctx, RateLimiter& limiter, char kind, std::string_view key, HttpResponse& res,
                 std::string_view route, std::string_view which) {
    const auto d = limiter.take(limitKey(kind, key), ctx.clock.steadyNow());
    if (!d.allowed) tooMany(ctx, res, d, route, which);
    return d.allowed;
}

namespace {

// A registered device's proof: a stamp later than its last one and within
// kStampWindowUs of the server's clock, and the signature of the fields.
constexpr int64_t kStampWindowUs = 3600LL * kUsPerSecond;
constexpr std::size_t kSignatureDigits = 64;

enum class Proof { Valid, Refused, Unavailable };

Proof checkProof(RouteContext& ctx, const Form& form, const DeviceRecord& device, HttpResponse& res) {
    auto refused = [&](std::string_view reason) {
        reject(ctx, res, 403, "savescore", reason);
        return Proof::Refused;
    };
    const std::string_view ts = form.get("ts"), sig = form.get("sig");
    if (ts.empty() && sig.empty()) return refused("device proof missing");
    if (!isDigits(ts, 16) || sig.size() != kSignatureDigits) return refused("bad device proof");
    int64_t stamp = 0;
    std::from_chars(ts.data(), ts.data() + ts.size(), stamp);
    const int64_t nowMs = ctx.clock.nowUs() / 1000;
    if (stamp < nowMs - kStampWindowUs / 1000 || stamp > nowMs + kStampWindowUs / 1000) {
        return refused("device proof out of time");
    }
    if (!ctx.deviceKeys) {
        reject(ctx, res, 503, "savescore", "device keys unavailable");
        return Proof::Unavailable;
    }
    const std::string proof = scoreProofText([&form](std::string_view name) -> std::optional<std::string_view> {
        if (const std::string* value = form.find(name)) return *value;
        return std::nullopt;
    });
    if (!ctx.deviceKeys->verify(device, proof, sig)) return refused("bad device proof");
    // Last, so only a proof that holds moves the stamp on.
    auto advanced = ctx.store.advanceStamp(device.deviceId, stamp);
    if (!advanced) {
        ctx.rejections.line("savescore: " + advanced.error());
        reject(ctx, res, 503, "savescore", "storage unavailable");
        return Proof::Unavailable;
    }
    if (!advanced.value()) return refused("device proof replayed");
    return Proof::Valid;
}

bool sameSubmission(const ScoreRow& first, const NewScore& retry) {
    return first.gameId == retry.gameId && first.name == retry.name && first.score == retry.score &&
           first.iconId == retry.iconId && first.star == retry.star && first.clientDate == retry.clientDate;
}

void saveScore(RouteContext& ctx, const HttpRequest& req, HttpResponse& res) {
    const auto now = ctx.clock.steadyNow();
    // The address limit comes first so that floods of malformed posts are
    // throttled too, not only well-formed ones.
    if (!withinAddressLimit(ctx, req, res, "savescore")) return;
    auto form = parseForm(req.body);
    if (!form) return reject(ctx, res, 400, "savescore", form.error());
    auto sub = readSubmission(form.value());
    if (!sub) return reject(ctx, res, 400, "savescore", sub.error());
    const Submission& s = sub.value();
    // A registered device proves every submission; the proof is checked before
    // its rate limit, so posts without it never use up the owner's share.
    auto device = ctx.store.device(s.deviceId);
    if (!device) {
        ctx.rejections.line("savescore: " + device.error());
        return reject(ctx, res, 503, "savescore", "storage unavailable");
    }
    const bool registered = device.value().has_value();
    if (registered && checkProof(ctx, form.value(), *device.value(), res) != Proof::Valid) return;
    // A recording of a build the replays know is queued; when the queue is
    // full the client is asked to come back rather than its score left unchecked.
    const auto settings = ctx.config.current();
    const ReplaySettings& replay = settings->config.replay;
    const bool replayed = ctx.replays && !s.replay.empty() && replay.knows(s.replayBuild);
    if (replayed) {
        auto waiting = ctx.replays->pending();
        if (!waiting) {
            ctx.rejections.line("savescore: " + waiting.error());
            return reject(ctx, res, 503, "savescore", "storage unavailable");
        }
        if (waiting.value() >= replay.queue) {
            res.setHeader("Retry-After", "30");
            return reject(ctx, res, 503, "savescore", "replay queue full");
        }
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
    row.verified = registered;
    row.requestKey = s.requestKey;
    // The device's token is taken inside the save, after its key is looked
    // up: a retry of a stored submission uses up nothing.
    SaveLimit limit = ctx.store.sharesLimits() ? sharedLimit(ctx, ctx.deviceRule, 'd', s.deviceId) : SaveLimit{};
    limit.local = [&] {
        const auto d = ctx.perDevice.take(limitKey('d', s.deviceId), now);
        return Token{d.allowed, static_cast<int64_t>(d.retryAfter.count())};
    };
    auto saved = ctx.store.save(row, &limit);
    if (!saved) {
        ctx.rejections.line("savescore: " + saved.error());  // an outage would log every request
        return reject(ctx, res, 503, "savescore", "storage unavailable");
    }
    switch (saved.value().kind) {
        case SaveOutcome::Kind::Limited:
            res.setHeader("Retry-After", std::to_string(saved.value().retryAfterS));
            return reject(ctx, res, 429, "savescore", "device rate limit");
        case SaveOutcome::Kind::Repeated:
            // Answered as the first try was, unless the key came with another score.
            if (!sameSubmission(saved.value().first, row)) {
                return reject(ctx, res, 409, "savescore", "key used for another score");
            }
            break;
        case SaveOutcome::Kind::Stored:
            if (replayed) {
                // The row stays unverified until a replay reaches its score.
                auto queued = ctx.replays->enqueue(saved.value().id, s.replayBuild, s.score, s.replay, row.createdUs);
                if (!queued) ctx.rejections.line("savescore: " + queued.error());
            }
            break;
    }
    sendText(res, "Score saved");
}

// A device's first contact: it gets its secret, once. The secret is derived
// anew for each proof and never stored.
void registerDevice(RouteContext& ctx, const HttpRequest& req, HttpResponse& res) {
    if (!withinAddressLimit(ctx, req, res, "register")) return;
    auto form = parseForm(req.body);
    if (!form) return reject(ctx, res, 400, "register", form.error());
    const std::string_view uid = form.value().get("uid");
    if (!isValidDeviceId(uid)) return reject(ctx, res, 400, "register", "bad uid");
    if (!ctx.deviceKeys) return reject(ctx, res, 503, "register", "device keys unavailable");
    auto issued = ctx.deviceKeys->issue(uid, ctx.clock.nowUs());
    if (!issued) return reject(ctx, res, 503, "register", "device keys unavailable");
    auto added = ctx.store.addDevice(issued.value().record);
    if (!added) {
        ctx.rejections.line("register: " + added.error());
        return reject(ctx, res, 503, "register", "storage unavailable");
    }
    if (!added.value()) return reject(ctx, res, 409, "register", "device already registered");
    sendText(res, std::move(issued.value().secretHex));
    res.setHeader("Cache-Control", "no-store");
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
    ctx.store.setReplayedOnly(ctx.config.current()->config.verifiedOnly);
    auto rows = collectRows(ctx.store, query.value(), ctx.clock.nowUs(), ctx.board);
    if (!rows) {
        ctx.rejections.line("getscore: " + rows.error());
        return reject(ctx, res, 503, "getscore", "storage unavailable");
    }
    sendText(res, formatRows(rows.value(), query.value().deviceId));
}

}  // namespace

void addScoreRoutes(Router& router, RouteContext& ctx) {
    router.post(
        "/vantic/games/savescore.aspx", [&ctx](const HttpRequest& req, HttpResponse& res) { saveScore(ctx, req, res); },
        Work::Write);
    router.post(
        "/vantic/games/register.aspx",
        [&ctx](const HttpRequest& req, HttpResponse& res) { registerDevice(ctx, req, res); }, Work::Write);
    router.post("/vantic/games/getscore.aspx",
                [&ctx](const HttpRequest& req, HttpResponse& res) { getScore(ctx, req, res); });
}

}  // namespace taxi::server
