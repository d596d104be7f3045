// HouseAd: one ad of the house-ad network as its answer describes it, and
// the reader of that answer: "ad" then "key=value" lines, or "nofill".
// Lenient: unknown keys are skipped; an ad without a picture or a link is
// no ad. A pure function of the text (the fuzz target reads it too).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taxi {

enum class AdKind { Banner, Interstitial, Rewarded };

[[nodiscard]] const char* kindField(AdKind kind);

struct HouseAd {
    std::string id;
    std::string title;
    std::string picture;  ///< http or https address of the picture
    std::string link;     ///< http or https address the ad opens
    float seconds = 15;   ///< length of a rewarded video, 1..120
};

struct HouseAdAnswer {
    enum class Kind { Ad, NoFill, Malformed };
    Kind kind = Kind::Malformed;
    HouseAd ad;
};

[[nodiscard]] HouseAdAnswer readHouseAdAnswer(std::string_view text);

}  // namespace taxi
