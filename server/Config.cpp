/*
 * Reads an INI-like settings text over a set of built-in defaults and answers lookups on the
 * result. parseConfig feeds the text line by line to a Parser, which remembers the current section
 * and id and sends each key to that section's handler. A bad line adds a warning and parsing goes
 * on, so the caller gets a configuration together with its warnings. finish() runs after the last
 * line, when all games are known. The lookups then lay an app's or network's own values over the
 * defaults.
 */
#include "Config.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "Text.h"

namespace taxi::server {

namespace {

// Carriage returns are cut too, since getline leaves one on each line of a file with CRLF endings.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole string must be a decimal number within lo..hi, both included. out is written only on
// success, so "12x" or an out-of-range value leaves it alone.
bool readInt(const std::string& s, long lo, long hi, long& out) {
    long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool readColor(const std::string& s, uint32_t& out) {
    // The exact length comes first, because the parse below reads six characters without looking
    // at the size.
    if (s.size() != 6 || !isTokenText(s, "")) return false;
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + 6, v, 16);
    if (ec != std::errc() || end != s.data() + 6) return false;
    out = v;
    return true;
}

// Printable ASCII only: these values go into answers, headers and pages.
bool isPlainValue(const std::string& s, std::size_t maxBytes) {
    if (s.size() > maxBytes) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Link targets: an absolute URL without spaces, quotes or angle brackets, so
// it is safe in a Location header and an HTML attribute alike.
bool isLink(const std::string& s) {
    const bool scheme = s.starts_with("http://") || s.starts_with("https://") || s.starts_with("market://");
    return scheme && isPlainValue(s, 512) && s.find_first_of(" \"'<>\\`") == std::string::npos;
}

// "30/60" gives a count of 30 and a window of 60000 ms. Spaces around either number are allowed,
// and the window may be at most one day.
bool readRate(const std::string& s, RateRule& out) {
    const auto slash = s.find('/');
    long count = 0;
    if (slash == std::string::npos || !readInt(trim(s.substr(0, slash)), 1, 1'000'000, count)) {
        return false;
    }
    // The window may be fractional seconds so tests can use short windows.
    const std::string win = trim(s.substr(slash + 1));
    double w = 0;
    const auto [end, ec] = std::from_chars(win.data(), win.data() + win.size(), w);
    if (ec != std::errc() || end != win.data() + win.size() || w <= 0 || w > 86'400) return false;
    out.count = static_cast<int>(count);
    // The cast drops fractions of a millisecond: 0.5 seconds becomes 500, and 0.0015 becomes 1.
    out.window = std::chrono::milliseconds(static_cast<long>(w * 1000));
    return out.window.count() > 0;
}

// Carries the state that spans lines: the section and id of the last header, the line number for
// warnings, and whether the built-in games are gone. It writes straight into the ParsedConfig it
// was given, which must outlive it.
class Parser {
public:
    explicit Parser(ParsedConfig& out) : out_(out), c_(out.config) {}

    void line(int number, const std::string& raw) {
        number_ = number;
        const std::string text = trim(raw);
        // A comment mark counts only at the start of a line; a ';' or '#' after a value stays part
        // of that value.
        if (text.empty() || text[0] == ';' || text[0] == '#') return;
        if (text.front() == '[') return header(text);
        // Splitting at the first '=' lets a value hold more of them, as a link with a query string
        // does.
        const auto eq = text.find('=');
        if (eq == std::string::npos) return warn("not a key = value line");
        const std::string key = trim(text.substr(0, eq));
        const std::string value = trim(text.substr(eq + 1));
        // header() leaves section_ empty when it rejects a section's name or id, so the keys below
        // it end in the warning at the bottom and do not reach the section before.
        if (section_ == "server") return server(key, value);
        if (section_ == "ads") return ads(key, value);
        if (section_ == "game") return game(key, value);
        if (section_ == "feed") return feed(key, value);
        if (section_ == "adnet") return adnet(key, value);
        if (section_ == "scores") return scores(key, value);
        if (section_ == "replay") return replay(key, value);
        warn("key outside a known section");
    }

    // Must run after the last line, because a feed may name a game whose section comes later in
    // the text.
    void finish() {
        // A game named in a feed but never described is dropped with a warning.
        auto known = [&](const std::string& id) { return c_.game(id) != nullptr; };
        auto prune = [&](std::vector<std::string>& ids) {
            // Warnings are collected before anything is erased, so an unknown id listed twice is
            // reported twice.
            for (const auto& id : ids) {
                if (!known(id)) out_.warnings.push_back("feed names unknown game " + id);
            }
            std::erase_if(ids, [&](const std::string& id) { return !known(id); });
        };
        prune(c_.feedDefault);
        // An app's list that loses its last id stays in the map as an empty list, so feedFor gives
        // that app nothing and not the default feed.
        for (auto& [app, ids] : c_.feedByApp) prune(ids);
    }

private:
    void scores(const std::string& key, const std::string& value) {
        if (key != "verified_only") return warn("unknown key " + key);
        if (value == "true" || value == "1")
            c_.verifiedOnly = true;
        else if (value == "false" || value == "0")
            c_.verifiedOnly = false;
        else
            warn("bad verified_only, want true or false");
    }

    // The numeric branches test the key and its range in one condition. A known key with a bad
    // number therefore matches no branch and ends in the shared warning, with its setting
    // unchanged.
    void replay(const std::string& key, const std::string& value) {
        ReplaySettings& r = c_.replay;
        long n = 0;
        auto isBuild = [](const std::string& id) {
            return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
        };
        if (key == "game") {
            if (value.empty() || value.front() != '/') return warn("replay game must be an absolute path");
            r.game = value;
        } else if (key == "builds") {
            std::vector<std::string> ids = words(value);
            // All ids are checked before the list is stored, so one bad id keeps the previous
            // builds in place.
            for (const auto& id : ids)
                if (!isBuild(id)) return warn("bad build id " + id + ", want 32 hex digits");
            r.builds = std::move(ids);
        } else if (key == "workers" && readInt(value, 1, 64, n)) {
            r.workers = static_cast<int>(n);
        } else if (key == "cpu_seconds" && readInt(value, 1, 3600, n)) {
            r.cpuSeconds = static_cast<int>(n);
        } else if (key == "memory_mb" && readInt(value, 0, 65536, n)) {
            r.memoryMb = static_cast<int>(n);
        } else if (key == "wall_seconds" && readInt(value, 1, 7200, n)) {
            r.wallSeconds = static_cast<int>(n);
        } else if (key == "queue" && readInt(value, 1, 10'000'000, n)) {
            r.queue = n;
        } else if (key == "lease_seconds" && readInt(value, 1, 86400, n)) {
            r.leaseSeconds = static_cast<int>(n);
        } else if (key == "attempts" && readInt(value, 1, 100, n)) {
            r.attempts = static_cast<int>(n);
        } else if (key == "poll_ms" && readInt(value, 10, 60'000, n)) {
            r.poll = std::chrono::milliseconds(n);
        } else if (key == "temp_dir") {
            if (value.empty() || value.front() != '/') return warn("replay temp_dir must be an absolute path");
            r.tempDir = value;
        } else {
            warn("bad or unknown replay key " + key);
        }
    }

    // Returns void so that handlers can warn and leave in a single return statement.
    void warn(const std::string& what) {
        out_.warnings.push_back("config line " + std::to_string(number_) + ": " + what);
    }

    void header(const std::string& text) {
        if (text.back() != ']') return warn("bad section header");
        const auto parts = words(text.substr(1, text.size() - 2));
        // Cleared before the checks that follow, so that a rejected header does not let its keys
        // fall into the previous section.
        section_.clear();
        id_.clear();
        if (parts.empty() || parts.size() > 2) return warn("bad section header");
        const std::string& name = parts[0];
        const bool takesId = name == "ads" || name == "game" || name == "feed" || name == "adnet";
        // Of the known sections, only those with takesId may carry an id: "[ads 1015]" is
        // accepted, "[server 1]" is not.
        if (name != "server" && name != "scores" && name != "replay" && !takesId)
            return warn("unknown section " + name);
        if (parts.size() == 2) {
            if (!takesId || !isDigits(parts[1], 10)) return warn("bad section id");
            id_ = parts[1];
        } else if (name == "game") {
            // Other sections that take an id may omit it and then set the defaults; a game has no
            // such default entry.
            return warn("a game section needs an id");
        }
        section_ = name;
        if (name == "game") {
            // The first game section discards the built-in games, and later ones add to the list.
            // A text without game sections keeps the built-in ones.
            if (!gamesReplaced_) c_.games.clear();
            gamesReplaced_ = true;
            // A repeated id starts again from the default fields and moves to the end of the list;
            // nothing of its earlier section is kept.
            std::erase_if(c_.games, [&](const PromotedGame& g) { return g.id == id_; });
            PromotedGame g;
            g.id = id_;
            g.title = "Game " + id_;
            g.caption = id_;
            c_.games.push_back(g);
        }
    }

    // As in replay(), a number out of range makes its branch fail and reaches the final warning.
    // Settings with a message of their own check the value inside the branch instead.
    void server(const std::string& key, const std::string& value) {
        long n = 0;
        Limits& l = c_.limits;
        if (key == "public_url") {
            // An empty value is allowed here and clears the URL, unlike developer_page, which must
            // be a link.
            if (!value.empty() && !isLink(value)) return warn("bad public_url");
            c_.publicUrl = value;
            while (!c_.publicUrl.empty() && c_.publicUrl.back() == '/') c_.publicUrl.pop_back();
        } else if (key == "developer_page") {
            if (!isLink(value)) return warn("bad developer_page");
            c_.developerPage = value;
        } else if (key == "contact") {
            if (!isPlainValue(value, 200)) return warn("bad contact");
            c_.contact = value;
        } else if (key == "font") {
            c_.fontPath = value;
        } else if (key == "reload_ms" && readInt(value, 10, 3'600'000, n)) {
            c_.reload = std::chrono::milliseconds(n);
        } else if (key == "body_limit" && readInt(value, 256, 1 << 20, n)) {
            l.bodyBytes = static_cast<std::size_t>(n);
        } else if (key == "header_limit" && readInt(value, 1024, 1 << 20, n)) {
            l.headerBytes = static_cast<std::size_t>(n);
        } else if (key == "header_count" && readInt(value, 8, 1000, n)) {
            l.headerCount = static_cast<std::size_t>(n);
        } else if ((key == "request_timeout_ms" || key == "read_timeout_ms") && readInt(value, 10, 600'000, n)) {
            // The old name bounded each read; its value now bounds the whole request.
            if (key == "read_timeout_ms") warn("read_timeout_ms is now request_timeout_ms, for the whole request");
            l.requestTimeout = std::chrono::milliseconds(n);
        } else if (key == "keep_alive_ms" && readInt(value, 10, 600'000, n)) {
            l.keepAlive = std::chrono::milliseconds(n);
        } else if (key == "workers" && readInt(value, 1, 1024, n)) {
            l.workers = static_cast<int>(n);
        } else if (key == "queue" && readInt(value, 1, 65'536, n)) {
            l.queue = static_cast<int>(n);
        } else if (key == "write_workers" && readInt(value, 1, 1024, n)) {
            l.writeWorkers = static_cast<int>(n);
        } else if (key == "write_queue" && readInt(value, 1, 65'536, n)) {
            l.writeQueue = static_cast<int>(n);
        } else if (key == "io_threads" && readInt(value, 1, 64, n)) {
            l.ioThreads = static_cast<int>(n);
        } else if (key == "max_connections" && readInt(value, 16, 1'000'000, n)) {
            l.maxConnections = static_cast<std::size_t>(n);
        } else if (key == "access_log_bytes" && readInt(value, 4096, 1L << 40, n)) {
            l.accessLogBytes = static_cast<uint64_t>(n);
        } else if (key == "trusted_proxies") {
            l.trustedProxies = words(value);
        } else if (key == "rate_device") {
            // The branch is chosen by key alone, so a bad rate gets this message and not the
            // general one.
            if (!readRate(value, l.perDevice)) warn("bad rate_device, want count/seconds");
        } else if (key == "rate_address") {
            if (!readRate(value, l.perAddress)) warn("bad rate_address, want count/seconds");
        } else if (key == "rate_getscore") {
            if (!readRate(value, l.perAddressReads)) warn("bad rate_getscore, want count/seconds");
        } else if (key == "rate_events") {
            if (!readRate(value, l.perAddressEvents)) warn("bad rate_events, want count/seconds");
        } else if (key == "rate_keys" && readInt(value, 16, 100'000'000, n)) {
            l.rateKeys = static_cast<std::size_t>(n);
        } else if (key == "retention_days") {
            // Read inside the branch so that a bad value is answered with the allowed range.
            if (readInt(value, 32, 36'500, n))
                c_.retentionDays = static_cast<int>(n);
            else
                warn("bad retention_days, want 32 to 36500");
        } else if (key == "board_cap" && readInt(value, 10, 10'000, n)) {
            c_.board.cap = static_cast<int>(n);
        } else if (key == "events_file") {
            c_.eventsFile = value;
        } else if (key == "device_key_file") {
            c_.deviceKeyFile = value;
        } else if (key == "events_max_bytes" && readInt(value, 4096, 1L << 40, n)) {
            c_.eventsMaxBytes = static_cast<std::size_t>(n);
        } else {
            warn("unknown or bad server setting " + key);
        }
    }

    void ads(const std::string& key, const std::string& value) {
        // The caps are numbers and the rest are text lists, so they are split off before the list
        // checks.
        if (key == "inter_rounds" || key == "inter_seconds") return interCap(key, value);
        if (key != "banner" && key != "inter" && key != "reward") {
            return warn("unknown ad setting " + key);
        }
        if (!isPlainValue(value, 200)) return warn("bad ad list");
        if (id_.empty()) {  // the unnamed section holds the defaults
            AdLists& d = c_.adDefaults;
            (key == "banner" ? d.banner : key == "inter" ? d.inter : d.reward) = value;
        } else {
            // Creates the app's entry on first use. Only the field named by the key is set, so
            // adsFor still takes the others from the defaults.
            AdOverrides& o = c_.adsByApp[id_];
            (key == "banner" ? o.banner : key == "inter" ? o.inter : o.reward) = value;
        }
    }

    void interCap(const std::string& key, const std::string& value) {
        long n = 0;
        const bool rounds = key == "inter_rounds";
        // Rounds start at 1 and seconds at 0; that lowest pair, 1 and 0, is the one interAnswer
        // treats as no cap.
        if (!readInt(value, rounds ? 1 : 0, rounds ? 1000 : 86400, n)) return warn("bad ad setting " + key);
        const int v = static_cast<int>(n);
        if (id_.empty()) {
            (rounds ? c_.adDefaults.interRounds : c_.adDefaults.interSeconds) = v;
        } else {
            AdOverrides& o = c_.adsByApp[id_];
            (rounds ? o.interRounds : o.interSeconds) = v;
        }
    }

    // [adnet] holds the defaults, [adnet 3] and [adnet 4] one network's own.
    void adnet(const std::string& key, const std::string& value) {
        long n = 0;
        const bool percent = (key == "fill" || key == "error") && readInt(value, 0, 100, n);
        const bool seconds = key == "video_seconds" && readInt(value, 1, 120, n);
        // At most one of the two tests can call readInt successfully, so past this point n belongs
        // to the given key, and a key that is neither fill nor error must be video_seconds.
        if (!percent && !seconds) return warn("unknown or bad adnet setting " + key);
        const int v = static_cast<int>(n);
        if (id_.empty()) {
            AdNetRule& d = c_.adnetDefaults;
            (key == "fill" ? d.fill : key == "error" ? d.error : d.videoSeconds) = v;
        } else {
            AdNetOverrides& o = c_.adnetByNetwork[id_];
            (key == "fill" ? o.fill : key == "error" ? o.error : o.videoSeconds) = v;
        }
    }

    void game(const std::string& key, const std::string& value) {
        // header() has just appended this section's game, so the last element is the one being
        // described. Anything that adds or reorders games while a section is open would break
        // this.
        PromotedGame& g = c_.games.back();
        if (key == "title") {
            if (!isPlainValue(value, 60) || value.empty()) return warn("bad title");
            g.title = value;
        } else if (key == "caption") {
            if (!isPlainValue(value, 12) || value.empty()) return warn("bad caption");
            g.caption = value;
        } else if (key == "colors") {
            const auto parts = words(value);
            if (parts.size() != 2 || !readColor(parts[0], g.top) || !readColor(parts[1], g.bottom)) {
                warn("bad colors, want two RRGGBB values");
            }
        } else if (key == "accent") {
            if (!readColor(value, g.accent)) warn("bad accent, want RRGGBB");
        } else if (key == "vehicle") {
            // Only these three words are accepted; another value keeps the vehicle set before.
            if (value != "car" && value != "bus" && value != "truck") return warn("bad vehicle");
            g.vehicle = value;
        } else if (key == "store") {
            if (!isLink(value)) return warn("bad store link");
            g.store = value;
        } else {
            warn("unknown game setting " + key);
        }
    }

    void feed(const std::string& key, const std::string& value) {
        if (key != "games") return warn("unknown feed setting " + key);
        std::vector<std::string> ids = words(value);
        // One malformed id rejects the whole line. Whether a game with that id exists is left to
        // finish().
        for (const auto& id : ids) {
            if (!isDigits(id, 10)) return warn("bad game id in feed");
        }
        if (id_.empty()) {
            // A second games line in the same section replaces the first and does not add to it.
            // An empty value gives an empty list, which for the default means all games.
            c_.feedDefault = std::move(ids);
        } else {
            c_.feedByApp[id_] = std::move(ids);
        }
    }

    ParsedConfig& out_;
    // Refers to out_.config. It is bound in the constructor and relies on the ParsedConfig staying
    // where it is.
    Config& c_;
    // An empty id_ means the section has no id, and its keys go to the defaults.
    std::string section_, id_;
    int number_ = 0;
    // Set by the first game section so that the built-in games are cleared only once.
    bool gamesReplaced_ = false;
};

}  // namespace

// Starts from a copy of the defaults and replaces only what the app has set. An app without a
// section gets the defaults unchanged.
AdLists Config::adsFor(const std::string& appId) const {
    AdLists lists = adDefaults;
    const auto it = adsByApp.find(appId);
    if (it != adsByApp.end()) {
        // Tests whether the override is set and not whether it has text, so a "banner =" line in
        // an app's section gives that app an empty list.
        if (it->second.banner) lists.banner = *it->second.banner;
        if (it->second.inter) lists.inter = *it->second.inter;
        if (it->second.reward) lists.reward = *it->second.reward;
        lists.interRounds = it->second.interRounds.value_or(lists.interRounds);
        lists.interSeconds = it->second.interSeconds.value_or(lists.interSeconds);
    }
    return lists;
}

std::string AdLists::interAnswer() const {
    const auto first = inter.find('~');
    // One round and zero seconds place no cap, and a list without '~' has no place to put one;
    // both return the text as configured.
    if ((interRounds == 1 && interSeconds == 0) || first == std::string::npos) return inter;
    const auto last = inter.rfind('~');
    // Whatever lies between the first and last '~' is replaced. With 3 rounds and 60 seconds
    // "a~b~c" becomes "a~3#60~c", and so does "a~c", where both searches find the same '~'.
    return inter.substr(0, first) + "~" + std::to_string(interRounds) + "#" + std::to_string(interSeconds) +
           inter.substr(last);
}

// The same layering as adsFor, per network: with defaults of fill 90 and error 5, a section that
// sets only fill to 50 yields 50 and 5.
AdNetRule Config::adnetFor(const std::string& network) const {
    AdNetRule rule = adnetDefaults;
    const auto it = adnetByNetwork.find(network);
    if (it != adnetByNetwork.end()) {
        rule.fill = it->second.fill.value_or(rule.fill);
        rule.error = it->second.error.value_or(rule.error);
        rule.videoSeconds = it->second.videoSeconds.value_or(rule.videoSeconds);
    }
    return rule;
}

// The pointers refer to elements of games, so they hold only while this Config lives and its games
// are not changed.
std::vector<const PromotedGame*> Config::feedFor(const std::string& appId) const {
    const auto it = feedByApp.find(appId);
    std::vector<const PromotedGame*> out;
    // All games are offered only if the app has no list and the default is empty. An app's own
    // empty list takes the other branch and yields no games.
    if (it == feedByApp.end() && feedDefault.empty()) {
        for (const auto& g : games) out.push_back(&g);
    } else {
        // Keeps the order of the configured list, duplicates included. An id without a game yields
        // a null pointer, removed below.
        for (const auto& id : it == feedByApp.end() ? feedDefault : it->second) out.push_back(game(id));
    }
    // Drops the null entries first, so g->id can be read, and also the app itself, so that no app
    // promotes its own game.
    std::erase_if(out, [&](const PromotedGame* g) { return !g || g->id == appId; });
    return out;
}

// A linear search; nullptr means no such game. finish() and feedFor rely on that to tell known ids
// from unknown ones.
const PromotedGame* Config::game(const std::string& id) const {
    for (const auto& g : games) {
        if (g.id == id) return &g;
    }
    return nullptr;
}

Config defaultConfig() {
    Config c;
    // The corner widget's built-in links name 1053, 1015 and 1048.
    c.games = {
        {"1053", "Cargo Drift", "CARGO", 0xf97316, 0x9a3412, 0x1f2937, "truck", ""},
        {"1015", "Bus Route 9", "BUS 9", 0x22c55e, 0x14532d, 0xfacc15, "bus", ""},
        {"1048", "Night Courier", "NIGHT", 0x6366f1, 0x1e1b4b, 0xef4444, "car", ""},
        {"1062", "Tow Truck City", "TOW", 0x06b6d4, 0x164e63, 0xf59e0b, "truck", ""},
    };
    return c;
}

ParsedConfig parseConfig(const std::string& text) {
    // Starting from the defaults means a text needs only the settings it changes, and an empty
    // text yields the built-in configuration without warnings.
    ParsedConfig out{defaultConfig(), {}};
    Parser parser(out);
    std::istringstream in(text);
    int number = 0;
    // Counting before the call makes the first line number 1 in the warnings; blank and comment
    // lines count too.
    for (std::string line; std::getline(in, line);) parser.line(++number, line);
    parser.finish();
    return out;
}

}  // namespace taxi::server
