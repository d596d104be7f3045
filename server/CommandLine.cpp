/*
 * Turns the argument list into an Options value, starting from its defaults and overwriting a
 * field for each option met. parseCommandLine walks the list once and stops at the first error,
 * passing the --listen value on to parseListen. Nothing is opened or bound here; only the form of
 * the arguments is checked.
 */
#include "CommandLine.h"

#include <charconv>

namespace taxi::server {

std::string usage() {
    return R"(Usage: taxi-services [--listen HOST:PORT] [--db PATH|postgresql://...] [--config FILE]
                     [--access-log FILE] [--replay-worker] [--web DIR]

The score, ad configuration and link services of the taxi game.

  --listen HOST:PORT  address to serve on (default 127.0.0.1:8080; [::1]:8080 for IPv6)
  --db VALUE          an SQLite file (default taxi-services.db), or a PostgreSQL
                      URI such as postgresql://user@host/taxi for several servers
  --config FILE       settings file: ad lists, promoted games, limits; reread
                      when it changes (limits only at start)
  --access-log FILE   one line per request (default taxi-services-access.log,
                      rolled over to FILE.1 at access_log_bytes; - for stderr)
  --replay-worker     replay the round recordings sent with scores instead of
                      serving (the [replay] settings: game, builds, limits)
  --web DIR           serve the browser build's page (build-web/game/play) at /play/
  --help              show this text

SIGTERM or SIGINT stops the server after every request received is answered.
)";
}

Result<std::pair<std::string, int>> parseListen(const std::string& text) {
    std::string host;
    std::string port;
    if (text.starts_with("[")) {
        // For "[::1]:8080" the match is at 4, so the host is the three characters from 1, "::1",
        // and the port starts at 6.
        const auto close = text.find("]:");
        if (close == std::string::npos) return fail("bad --listen, want [V6]:PORT");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // The last colon separates the port, so colons before it stay in the host.
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return fail("bad --listen, want HOST:PORT");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int value = -1;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit, so the end test rejects "80x"; an empty port fails
    // through ec. Port 0 is accepted.
    if (host.empty() || ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
        return fail("bad --listen port");
    }
    return std::pair{host, value};
}

Result<Options> parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad later argument still makes the whole call fail.
            o.help = true;
            continue;
        }
        if (a == "--replay-worker") {
            o.replayWorker = true;
            continue;
        }
        // Names are checked before values, so an unknown option in last place is reported as
        // unknown and not as lacking a value.
        if (a != "--listen" && a != "--db" && a != "--config" && a != "--access-log" && a != "--web") {
            return fail("unknown option " + a);
        }
        if (i + 1 == args.size() || args[i + 1].empty()) return fail(a + " needs a value");
        // Advancing i consumes the value, so the loop does not read it as an option. A repeated
        // option overwrites the earlier value.
        const std::string& v = args[++i];
        if (a == "--listen") {
            auto listen = parseListen(v);
            if (!listen) return Error{listen.error()};
            o.host = listen.value().first;
            o.port = listen.value().second;
        } else if (a == "--db") {
            o.db = v;
        } else if (a == "--access-log") {
            o.accessLog = v;
        } else if (a == "--web") {
            o.web = v;
        } else {
            // The name check above leaves only --config for this branch.
            o.config = v;
        }
    }
    return o;
}

}  // namespace taxi::server
