/*
 * Keeps one read-only settings snapshot, with the icons drawn for it, that callers fetch while a
 * background thread polls the file and swaps in a new one. start() loads the first snapshot before
 * it returns, so current() has a value for whoever holds a watcher. An older snapshot lives on
 * through its shared pointer until the last request using it lets go.
 */
#include "ConfigWatcher.h"

#include <fstream>
#include <sstream>

#include "Icons.h"

namespace taxi::server {

namespace {

Result<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("config not readable: " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("config read failed: " + path);
    return text.str();
}

}  // namespace

ConfigWatcher::ConfigWatcher(std::string path, const Log& log) : path_(std::move(path)), log_(log) {}

ConfigWatcher::~ConfigWatcher() {
    thread_.request_stop();
    wake_.notify_all();
}

Result<std::unique_ptr<ConfigWatcher>> ConfigWatcher::start(const std::string& path, const Log& log) {
    std::unique_ptr<ConfigWatcher> w(new ConfigWatcher(path, log));
    if (path.empty()) {
        w->load("");
        return w;
    }
    auto text = readFile(path);
    if (!text) return Error{text.error()};
    w->load(text.value());
    // The raw pointer stays valid: thread_ is the last member, so it is joined before the other
    // members go.
    w->thread_ = std::jthread([self = w.get()](std::stop_token stop) { self->watch(stop); });
    return w;
}

std::shared_ptr<const Settings> ConfigWatcher::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void ConfigWatcher::load(const std::string& text) {
    ParsedConfig parsed = parseConfig(text);
    for (const auto& warning : parsed.warnings) log_.line(warning);
    auto settings = std::make_shared<Settings>();
    settings->icons = drawIcons(parsed.config.games, parsed.config.fontPath, log_);
    settings->config = std::move(parsed.config);
    // Needs no lock: start() writes it before the thread exists, and afterwards that thread alone
    // uses it.
    lastText_ = text;
    std::lock_guard lock(mutex_);
    current_ = std::move(settings);
}

void ConfigWatcher::watch(std::stop_token stop) {
    bool failing = false;
    std::mutex sleepMutex;
    while (!stop.stop_requested()) {
        const auto interval = current()->config.reload;
        {
            std::unique_lock lock(sleepMutex);
            // The predicate is always false, so a wake-up alone does not end the wait: it lasts
            // the full interval unless a stop is requested.
            wake_.wait_for(lock, stop, interval, [] { return false; });
        }
        if (stop.stop_requested()) break;
        // Comparing the text, not the time stamp, also catches two saves within
        // one time-stamp tick.
        auto text = readFile(path_);
        if (!text) {
            if (!failing) log_.line(text.error() + "; keeping the settings in force");
            failing = true;
            continue;
        }
        failing = false;
        if (text.value() == lastText_) continue;
        load(text.value());
        log_.line("config reloaded");
    }
}

}  // namespace taxi::server
