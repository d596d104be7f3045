// Config: the services' settings file. Plain "key = value" lines under
// "[section]" or "[section id]" headers; whole-line comments start with ";"
// or "#" (values such as 4#3 keep their "#"). Bad lines are reported and
// skipped, so a typo never takes the ad lists down.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Leaderboard.h"
#include "Result.h"

namespace taxi::server {

/// The three priority-list answers of one app id, and the cap on its
/// interstitials that the interstitial answer carries.
struct AdLists {
    std::string banner = "4#3";
    std::string inter = "3#4~1";
    std::string reward = "3#4";
    int interRounds = 1;   ///< at most one interstitial in this many rounds
    int interSeconds = 0;  ///< and at least this many seconds apart

    /// The interstitial answer: the list as it stands, or, with a cap, the cap
    /// between its ids and its type ("3#4~2#90~1"), where readers that know no
    /// cap skip it. A list without "~" has no room for one and goes as it is.
    std::string interAnswer() const;
};

/// The lists one app id's own section sets; the rest come from the defaults.
struct AdOverrides {
    std::optional<std::string> banner, inter, reward;
    std::optional<int> interRounds, interSeconds;
};

/// How the house-ad network answers the requests of one network's SDK.
struct AdNetRule {
    int fill = 100;         ///< percent of requests answered with an ad; the rest get "nofill"
    int error = 0;          ///< percent answered with an error status, before the fill
    int videoSeconds = 15;  ///< length of a rewarded video
};

/// The house-ad settings one network's own section sets.
struct AdNetOverrides {
    std::optional<int> fill, error, videoSeconds;
};

/// One game of the promotion feed and how its icon is drawn.
struct PromotedGame {
    std::string id;           ///< digits; also the friend-link id
    std::string title;        ///< shown on its page
    std::string caption;      ///< short text drawn on the icon
    uint32_t top = 0x3b82f6;  ///< icon gradient, 0xRRGGBB
    uint32_t bottom = 0x1e3a8a;
    uint32_t accent = 0xfacc15;   ///< the vehicle's paint
    std::string vehicle = "car";  ///< car, bus or truck
    std::string store;            ///< store page; empty: the service's own game page
};

/// A rate: `count` requests per `window`.
struct RateRule {
    int count = 10;
    std::chrono::milliseconds window{60'000};
};

/// Limits read once at start.
struct Limits {
    /// Database connections: one for every handler thread.
    [[nodiscard]] int connections() const { return workers + writeWorkers; }

    std::size_t bodyBytes = 16 * 1024;
    std::size_t headerBytes = 8 * 1024;  ///< request line and headers together
    std::size_t headerCount = 64;
    /// From a request's first byte until it is read whole; an answer has as
    /// long again to be taken by the client.
    std::chrono::milliseconds requestTimeout{10'000};
    std::chrono::milliseconds keepAlive{2'000};  ///< idle time before or between requests
    int workers = 32;                            ///< handler threads of reads (every route but the writes)
    int queue = 128;                             ///< reads waiting for a worker; beyond that: 503
    int writeWorkers = 8;                        ///< handler threads of writes (savescore, analytics batches)
    int writeQueue = 128;                        ///< writes waiting for a write worker; beyond that: 503
    int ioThreads = 2;                           ///< threads reading and writing the connections
    std::size_t maxConnections = 10'000;
    RateRule perDevice{10, std::chrono::milliseconds(60'000)};
    RateRule perAddress{60, std::chrono::milliseconds(60'000)};        // shared by players behind one NAT
    RateRule perAddressReads{120, std::chrono::milliseconds(60'000)};  ///< getscore per address
    RateRule perAddressEvents{60, std::chrono::milliseconds(60'000)};  ///< analytics batches per address
    std::size_t rateKeys = 100'000;                                    ///< devices and addresses tracked at once
    /// Reverse proxies whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
    uint64_t accessLogBytes = 16ull << 20;  ///< the access log rolls over at this size
};

/// The replay of round recordings ([replay]): the game binary that replays
/// them, the builds it knows, and the bounds of one replay and of the queue.
struct ReplaySettings {
    std::string game;                     ///< absolute path of the game; empty: no replays
    std::vector<std::string> builds;      ///< build ids (32 hex digits) the game replays
    int workers = 1;                      ///< replays at once in one worker process
    int cpuSeconds = 120;                 ///< CPU time of one replay
    int memoryMb = 2048;                  ///< address space of one replay; 0: no limit
    int wallSeconds = 300;                ///< wall-clock time of one replay
    int64_t queue = 10'000;               ///< jobs waiting at most; beyond that savescore answers 503
    int leaseSeconds = 0;                 ///< a claim's lease; 0: wall_seconds + 30
    int attempts = 3;                     ///< claims of one job before it fails
    std::chrono::milliseconds poll{500};  ///< a worker's wait when the queue is empty
    std::string tempDir = "/tmp";         ///< where each replay gets a private folder
    /// Whether a recording of this build can be replayed.
    [[nodiscard]] bool knows(const std::string& build) const {
        if (game.empty()) return false;
        for (const auto& b : builds)
            if (b == build) return true;
        return false;
    }
    [[nodiscard]] int lease() const { return leaseSeconds > 0 ? leaseSeconds : wallSeconds + 30; }
};

struct Config {
    std::string publicUrl;      ///< base of the links the feed hands out; empty: from --listen
    std::string developerPage;  ///< the probe's answer; empty: <public url>/links/games.aspx
    std::string contact = "privacy@taxi-services.invalid";
    std::string fontPath = TAXI_DEFAULT_FONT;
    std::chrono::milliseconds reload{1'000};
    Limits limits;
    BoardSettings board;
    AdLists adDefaults;
    std::map<std::string, AdOverrides> adsByApp;
    std::vector<PromotedGame> games;
    std::vector<std::string> feedDefault;  ///< game ids; empty: every game
    std::map<std::string, std::vector<std::string>> feedByApp;
    AdNetRule adnetDefaults;
    std::map<std::string, AdNetOverrides> adnetByNetwork;  ///< by network id ("3", "4")
    std::string eventsFile;                                ///< where analytics events go; empty: next to the database
    std::string deviceKeyFile;               ///< the key device secrets derive from; empty: next to the database
    std::size_t eventsMaxBytes = 64u << 20;  ///< the events file is rotated past this size
    /// Scores older than this are deleted; never less than the longest period
    /// shown plus one day.
    int retentionDays = 32;
    /// [scores] verified_only: the boards list only rows a replay verified.
    bool verifiedOnly = false;
    ReplaySettings replay;

    /// The ad lists for an app id (its own section over the defaults).
    AdLists adsFor(const std::string& appId) const;
    /// The house-ad rule for a network id (its own section over the defaults).
    AdNetRule adnetFor(const std::string& network) const;
    /// The promoted games for an app id, without the asking game itself.
    std::vector<const PromotedGame*> feedFor(const std::string& appId) const;
    /// The game with this id, or nullptr.
    const PromotedGame* game(const std::string& id) const;
};

/// A parsed file and what was wrong with it.
struct ParsedConfig {
    Config config;
    std::vector<std::string> warnings;  ///< one line per skipped line
};

/// Parses settings text over the built-in defaults.
ParsedConfig parseConfig(const std::string& text);

/// The built-in settings: the defaults and four promoted games.
Config defaultConfig();

}  // namespace taxi::server
