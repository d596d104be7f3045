/*
 * Turns the argument list into `AppOptions` with one table that serves both parsing and help.
 * `parseOptions` splits off a value, finds the flag's row and lets its `apply` check and store the
 * text, stopping at the first bad argument. Rules between options are checked after the loop, when
 * all have been read. On an error the options may be partly filled, so `error` has to be looked at
 * first.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "menus/TimeOfDayChoice.h"
#include "platform/render/Image.h"
#include "platform/render/QualitySettings.h"
#include "platform/web/WebUrl.h"

namespace taxi {

namespace {

struct Flag {
    std::string_view name;
    std::string_view value;  // empty: a switch
    std::string_view help;
    // Returns false to reject the value, which `parseOptions` turns into an error. Switches get an
    // empty string and return the true they have just assigned.
    std::function<bool(AppOptions&, const std::string&)> apply;
};

// Longest run --seconds takes: about 31 years of play, far inside the frame counter.
constexpr double kMaxSeconds = 1e9;

template <typename T>
bool parseNumber(const std::string& text, T& out) {
    // The whole text must be the number: "12" passes, while "12s", "+12", " 12" and the empty
    // string fail. Stopping short of `end` counts as failure because `from_chars` itself accepts a
    // valid prefix.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, AppOptions& o) {
    // Splits at the first 'x': "1280x720" gives 1280 and 720. In "64x64x2" the second part is
    // "64x2", which `parseNumber` refuses.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    // Frames are read back into pictures, which cap each side.
    if (w < 64 || h < 64 || w > Image::kMaxSide || h > Image::kMaxSide) return false;
    o.width = w;
    o.height = h;
    return true;
}

const std::vector<Flag>& flags() {
    // Built once, on the first call, and kept for the run, so the `Flag` pointer taken in
    // `parseOptions` stays valid.
    static const std::vector<Flag> table = {
        {"--headless", "", "run without a window, as fast as possible at a fixed frame rate",
         [](AppOptions& o, const std::string&) { return o.headless = true; }},
        {"--scene", "NAME", "start in this scene",
         [](AppOptions& o, const std::string& v) {
             o.scene = v;
             return !v.empty();
         }},
        {"--seconds", "N", "run N simulated seconds, then exit",
         [](AppOptions& o, const std::string& v) {
             double s = 0;
             // The finite test is needed because `from_chars` reads "inf" and "nan" as doubles,
             // and NaN would slip past both comparisons.
             if (!parseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds) return false;
             o.seconds = s;
             return true;
         }},
        {"--frames", "N", "run N frames, then exit",
         [](AppOptions& o, const std::string& v) {
             std::int64_t n = 0;
             if (!parseNumber(v, n) || n < 0) return false;
             o.frames = n;
             return true;
         }},
        {"--autopilot", "", "let the built-in driver play",
         [](AppOptions& o, const std::string&) { return o.autopilot = true; }},
        {"--prefs", "PATH", "stored settings file",
         [](AppOptions& o, const std::string& v) {
             o.prefs = v;
             return !v.empty();
         }},
        {"--services", "URL", "base URL of taxi-services",
         [](AppOptions& o, const std::string& v) {
             // A base the service paths are appended to: no query or fragment.
             o.services = v;
             return isWebUrl(v) && v.find_first_of("?#") == std::string::npos;
         }},
        {"--seed", "N", "seed of the random generator",
         [](AppOptions& o, const std::string& v) {
             // Unsigned, so a minus sign is a parse error and not a wrapped value.
             std::uint64_t n = 0;
             if (!parseNumber(v, n)) return false;
             o.seed = n;
             return true;
         }},
        {"--screenshot", "PATH", "write the last frame to a PNG file",
         [](AppOptions& o, const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--size", "WxH", "window or offscreen frame size, 64 to 4096 a side (default 1280x720)",
         [](AppOptions& o, const std::string& v) { return parseSize(v, o); }},
        {"--quality", "LEVEL", "graphics quality: low, medium or high (default: stored, else measured)",
         [](AppOptions& o, const std::string& v) {
             o.quality = v;
             // Parsed here just to validate; the option keeps the text, not the parsed level.
             return parseQuality(v).has_value();
         }},
        {"--time", "WHEN", "time of day of the rounds: day, dusk, night or clock (default: stored, else day)",
         [](AppOptions& o, const std::string& v) {
             o.timeOfDay = v;
             return parseTimeOfDayMode(v).has_value();
         }},
        {"--gles", "", "render through OpenGL ES 3.0, as on phones",
         [](AppOptions& o, const std::string&) { return o.gles = true; }},
        {"--report", "", "print a JSON report of the run on exit",
         [](AppOptions& o, const std::string&) { return o.report = true; }},
        {"--script", "FILE", "play the timed input of a script (see README)",
         [](AppOptions& o, const std::string& v) {
             o.script = v;
             return !v.empty();
         }},
        {"--replay", "FILE", "play a round recording headless (with --prefs of its own) and report its score",
         [](AppOptions& o, const std::string& v) {
             o.replay = v;
             return !v.empty();
         }},
        {"--build-id", "", "print this build's id, which round recordings carry",
         [](AppOptions& o, const std::string&) { return o.buildId = true; }},
        {"--help", "", "show this text", [](AppOptions& o, const std::string&) { return o.help = true; }},
    };
    return table;
}

}  // namespace

std::string usage() {
    std::string text = "usage: taxi [options]\n";
    for (const Flag& f : flags()) {
        std::string left = "  " + std::string(f.name);
        if (!f.value.empty()) left += " " + std::string(f.value);
        // Pads short entries so the help starts in column 24: "  --headless" has 12 characters and
        // gets 12 spaces. The size test keeps `resize` from cutting a longer entry.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + std::string(f.help) + "\n";
    }
    return text;
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--prefs=a=b" gives the value "a=b". `inlineValue` is
        // kept apart from the text because "--prefs=" has a value, though an empty one, and must
        // not take the next argument.
        if (const auto eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : flags())
            if (f.name == name) flag = &f;
        if (!flag) {
            result.error = "unknown option: " + args[i];
            return result;
        }
        if (!flag->value.empty() && !inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value " + std::string(flag->value);
                return result;
            }
            // Takes the next argument whatever it looks like and moves `i` past it: "--scene
            // --headless" starts the scene named "--headless" and sets no switch.
            value = args[++i];
        } else if (flag->value.empty() && inlineValue) {
            result.error = "option " + name + " takes no value";
            return result;
        }
        // A repeated option is applied again, so the last valid value wins.
        if (!flag->apply(result.options, value)) {
            result.error = "bad value for " + name + ": " + value;
            if (name == "--size") result.error += " (each side 64 to " + std::to_string(Image::kMaxSide) + " pixels)";
            return result;
        }
    }
    // Checked after the loop so that the order of the arguments doesn't matter.
    if (result.options.seconds && result.options.frames) result.error = "use either --seconds or --frames";
    const AppOptions& o = result.options;
    // If both rules are broken, this message replaces the one above.
    if (!o.replay.empty() && (!o.headless || o.prefs.empty() || !o.script.empty() || o.autopilot || !o.scene.empty()))
        result.error = "--replay needs --headless and --prefs, and takes no --script, --autopilot or --scene";
    return result;
}

}  // namespace taxi
