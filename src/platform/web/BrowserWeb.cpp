// The browser's Browser: a link opens in a new tab of the page's own browser,
// with no way back to the game's page (noopener). Only http and https.
#include "platform/web/Browser.h"

#include <emscripten.h>

#include "common/Log.h"
#include "platform/web/WebUrl.h"

// With noopener the browser gives no window back, so a blocked pop-up cannot be told apart.
// clang-format off
EM_JS(int, taxi_open_tab, (const char* url), {
    const address = UTF8ToString(url);
    const scheme = address.slice(0, 8).toLowerCase();
    if (!scheme.startsWith("http:") && !scheme.startsWith("https:")) return 0;
    window.open(address, "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

namespace taxi {

Browser::Browser(Log& log, std::string opener) : log_(log), opener_(std::move(opener)) {}

std::unique_ptr<Browser> Browser::recording(Log& log) {
    auto browser = std::make_unique<Browser>(log, "");
    browser->recordOnly_ = true;
    return browser;
}

Browser::~Browser() = default;

bool Browser::openUrl(std::string_view url) {
    if (!isWebUrl(url)) {
        log_.line("browser: refused to open a link that is not an http or https address");
        return false;
    }
    opened_.emplace_back(url);
    if (recordOnly_) return true;
    taxi_open_tab(opened_.back().c_str());
    return true;
}

void Browser::reap(bool) {}

}  // namespace taxi
