// Pages: the HTML pages of the link service: the privacy policy, a page per
// promoted game (the default store page) and the list of all games.
#pragma once

#include <string>
#include <string_view>

#include "Config.h"

namespace taxi::server {

/// Escapes text for HTML element content and quoted attributes.
std::string htmlEscape(std::string_view text);

/// The privacy policy, readable in a phone's browser.
std::string privacyPage(const Config& config);

/// One promoted game: its icon, title and a link back to the list.
std::string gamePage(const PromotedGame& game, const std::string& publicUrl);

/// Every promoted game, the developer page the ad probe names.
std::string gamesPage(const Config& config, const std::string& publicUrl);

}  // namespace taxi::server
