// AdNetwork: the house-ad network the game's two ad SDKs talk to. It serves
// the maker's other games (from the promotion feed) as banners,
// interstitials and rewarded videos, with the fill rate, no-fill and error
// share set per network in the settings, and takes the SDKs' analytics
// batches. Pure functions of their inputs, so any transport can carry them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ConfigWatcher.h"
#include "Form.h"

namespace taxi::server {

/// A status and a plain-text body.
struct PlainAnswer {
    int status = 200;
    std::string body;
    std::string reason;  ///< why a 4xx was given, for the log line (no field values)
};

/// Whether the `ordinal`-th request (counted from 1) of a network gets the
/// outcome a `percent` share asks for; spreads the share evenly, so that any
/// 100 requests in a row hold exactly `percent` of them.
bool takesShare(uint64_t ordinal, int percent);

/// POST /adnet/ad.aspx with network (3 or 4), kind (banner, inter, reward),
/// unit and app: an ad as "key=value" lines under a first line "ad", the
/// text "nofill", or a 503. `ordinal` counts this network's requests.
PlainAnswer houseAdAnswer(const Form& form, const Settings& settings, const std::string& publicUrl, uint64_t ordinal);

/// One analytics event as stored: the server's time, the sender's app and
/// device fields, and the event line as the SDK sent it.
struct StoredEvent {
    int64_t receivedUs = 0;
    std::string app;
    std::string device;
    std::string line;
};

/// Most events one batch may carry, and the longest event line.
constexpr std::size_t kMaxBatchEvents = 64;
constexpr std::size_t kMaxEventLineBytes = 1024;

/// POST /adnet/events.aspx with app, id and events (lines "name<TAB>key=value..."
/// whose pieces are percent-escaped): the events to store, or a 400 for the
/// whole batch when any line is malformed.
PlainAnswer analyticsAnswer(const Form& form, int64_t nowUs, std::vector<StoredEvent>& out);

}  // namespace taxi::server
