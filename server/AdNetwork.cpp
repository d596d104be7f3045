/*
 * Turns parsed form fields into answers for ad requests and analytics batches, without touching
 * sockets or files. Fields are checked first and a bad one ends in a 400 with a reason for the
 * log. An ad request then passes the error share, the fill share and the choice of a game, all
 * driven by the same ordinal, so the caller must count requests from 1. A batch reaches the output
 * only once each of its lines has passed.
 */
#include "AdNetwork.h"

#include <algorithm>

#include "Text.h"

namespace taxi::server {

namespace {

constexpr std::size_t kMaxTokenBytes = 64;

bool isToken(std::string_view v, std::size_t maxBytes = kMaxTokenBytes) {
    return !v.empty() && v.size() <= maxBytes && isTokenText(v, "-_.");
}

PlainAnswer refused(std::string reason) { return {400, "bad request\n", std::move(reason)}; }

// Printable ASCII without "#", the SDKs' own separator-free form of a piece.
bool isEventPiece(std::string_view piece) {
    return std::all_of(piece.begin(), piece.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// The first tab-separated piece is the name and needs no "="; later ones do. "start<TAB>level=3"
// passes, while "start<TAB>level" and a line ending in a tab, which leaves an empty piece, fail.
bool isEventLine(std::string_view line) {
    if (line.empty() || line.size() > kMaxEventLineBytes) return false;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const auto tab = line.find('\t', start);
        const std::string_view piece = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
        if (piece.empty() || !isEventPiece(piece)) return false;
        if (!first && piece.find('=') == std::string_view::npos) return false;
        if (tab == std::string_view::npos) return true;
        start = tab + 1;
    }
}

}  // namespace

bool takesShare(uint64_t ordinal, int percent) {
    const uint64_t p = static_cast<uint64_t>(std::clamp(percent, 0, 100));
    if (ordinal == 0) return false;
    // True where the rounded-down running total steps up. At 30 percent, ordinal 3 gives 90/100 =
    // 0 and ordinal 4 gives 120/100 = 1, so 4 is taken, then 7 and 10. Ordinal 0 is turned away
    // above because ordinal - 1 would wrap around.
    return (ordinal * p) / 100 != ((ordinal - 1) * p) / 100;
}

PlainAnswer houseAdAnswer(const Form& form, const Settings& settings, const std::string& publicUrl, uint64_t ordinal) {
    const std::string_view network = form.get("network");
    if (network != "3" && network != "4") return refused("bad network");
    const std::string_view kind = form.get("kind");
    if (kind != "banner" && kind != "inter" && kind != "reward") return refused("bad kind");
    if (!isToken(form.get("unit"))) return refused("bad unit");
    const std::string_view app = form.get("app");
    if (!app.empty() && !isToken(app)) return refused("bad app");

    const AdNetRule rule = settings.config.adnetFor(std::string(network));
    // The error share goes first, so a request that both shares pick gets the 503: with error 10
    // and fill 50, ordinal 10 is in both.
    if (takesShare(ordinal, rule.error)) return {503, "the ad network is busy\n", {}};
    if (!takesShare(ordinal, rule.fill)) return {200, "nofill", {}};

    std::vector<const PromotedGame*> games = settings.config.feedFor(std::string(app));
    // The answer names an icon address for the game, so games without a loaded icon are left out
    // before one is picked.
    std::erase_if(games, [&](const PromotedGame* g) { return !settings.icons.contains(g->id); });
    if (games.empty()) return {200, "nofill", {}};
    // Ordinal 0 never gets here, since takesShare refuses it for any fill. With three games,
    // ordinal 5 picks index 1.
    const PromotedGame& g = *games[(ordinal - 1) % games.size()];
    std::string body = "ad\n";
    body += "id=" + g.id + "\n";
    body += "title=" + g.title + "\n";
    body += "picture=" + publicUrl + "/links/icons/" + g.id + ".png\n";
    body += "link=" + publicUrl + "/links/friendlink.aspx?id=" + g.id + "\n";
    if (kind == "reward") body += "seconds=" + std::to_string(rule.videoSeconds) + "\n";
    return {200, std::move(body), {}};
}

PlainAnswer analyticsAnswer(const Form& form, int64_t nowUs, std::vector<StoredEvent>& out) {
    const std::string_view app = form.get("app");
    if (!isToken(app)) return refused("bad app");
    const std::string_view device = form.get("id");
    if (!device.empty() && !isToken(device, 128)) return refused("bad id");
    const std::string_view events = form.get("events");
    std::vector<StoredEvent> batch;
    std::size_t start = 0;
    while (start < events.size()) {
        auto end = events.find('\n', start);
        // The last line needs no newline at its end. Empty lines are skipped and don't count
        // towards the batch limit.
        if (end == std::string_view::npos) end = events.size();
        const std::string_view line = events.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (!isEventLine(line)) return refused("bad event line");
        // Tested before the push, so a batch of exactly kMaxBatchEvents passes and the next event
        // refuses the whole batch.
        if (batch.size() == kMaxBatchEvents) return refused("too many events");
        batch.push_back({nowUs, std::string(app), std::string(device), std::string(line)});
    }
    if (batch.empty()) return refused("no events");
    out.insert(out.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    return {200, "stored " + std::to_string(batch.size()), {}};
}

}  // namespace taxi::server
