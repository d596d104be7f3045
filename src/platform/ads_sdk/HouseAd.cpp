/*
 * Reads the ad network's text answer into a HouseAdAnswer and names the ad kinds for the request.
 * The first line decides between no ad and an ad, the later lines fill in its fields, and the two
 * addresses are checked at the end, once the lines can no longer change them.
 */
#include "platform/ads_sdk/HouseAd.h"

#include <charconv>

#include "platform/web/AnswerText.h"
#include "platform/web/WebUrl.h"

namespace taxi {

const char* kindField(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "inter";
        case AdKind::Rewarded:
            return "reward";
    }
    return "banner";
}

namespace {

constexpr std::size_t kMaxTitleBytes = 120;

bool webAddress(std::string_view url) { return isWebUrl(url); }

}  // namespace

HouseAdAnswer readHouseAdAnswer(std::string_view text) {
    // Starts out as Malformed, so each early return below reports that unless a kind was set
    // first.
    HouseAdAnswer answer;
    const std::vector<std::string> lines = splitAll(text, "\n");
    if (lines.empty()) return answer;
    const std::string_view first = trimBlanks(lines.front());
    if (first == "nofill") {
        answer.kind = HouseAdAnswer::Kind::NoFill;
        return answer;
    }
    if (first != "ad") return answer;
    HouseAd ad;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = trimBlanks(lines[i]);
        // Splits at the first '=', so a value may contain more of them: "link=a?b=c" gives the
        // value "a?b=c". When a key is repeated, the later line wins.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "id")
            ad.id = value;
        else if (key == "title")
            ad.title = value.substr(0, kMaxTitleBytes);
        else if (key == "picture")
            ad.picture = value;
        else if (key == "link")
            ad.link = value;
        else if (key == "seconds") {
            int s = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
            // The whole value must be a number from 1 to 120. "30" is taken; "30s", "0" and "121"
            // leave the length as it was, 15 by default.
            if (ec == std::errc{} && end == value.data() + value.size() && s >= 1 && s <= 120)
                ad.seconds = static_cast<float>(s);
        }
    }
    // The fields read so far stay in the local ad, so a Malformed answer carries none of them.
    if (!webAddress(ad.picture) || !webAddress(ad.link)) return answer;
    answer.kind = HouseAdAnswer::Kind::Ad;
    answer.ad = std::move(ad);
    return answer;
}

}  // namespace taxi
