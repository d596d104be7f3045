/*
 * Turns script text into steps in time order, or into the steps before the first bad line plus the
 * reason. parseScript cuts off a line, reads its time and command name with word, and hands the
 * remainder to parseArguments, which fills the step through a LineParser. A failure is kept as
 * text in the parser and gets its line number only in parseScript. Loading a file adds the reading
 * and the message on stderr.
 */
#include "app/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

namespace taxi {

namespace {

constexpr std::string_view kSpace = " \t\r";

std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view word(std::string_view& rest) {
    rest = trim(rest);
    // A last word has no space after it; the clamp turns npos into the length, so `rest` ends up
    // empty. That lets callers use rest.empty() as the test for no more arguments.
    const auto end = std::min(rest.find_first_of(kSpace), rest.size());
    const std::string_view w = rest.substr(0, end);
    rest = trim(rest.substr(end));
    return w;
}

// Accepts text only if all of it is one finite number: "2.5" passes, "2.5s" leaves a character
// over, and "inf", which from_chars reads, fails isfinite. A leading plus is refused because
// parseScript strips the one that marks a relative time, so "++1" is bad.
bool number(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+') return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// The unread part of one line and the first complaint about it. `rest` is a view into the script
// text, so the parser must not outlive that text.
struct LineParser {
    std::string_view rest;
    std::string error;

    // Returns false so that a check can report and leave in one statement; a later call keeps the
    // earlier reason.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool pixel(const char* what, float& out) {
        const std::string_view w = word(rest);
        double v = 0;
        if (w.empty()) return fail(std::string("missing ") + what);
        if (!number(w, v)) return fail(std::string("bad ") + what + " \"" + std::string(w) + "\"");
        if (v < 0 || v > kScriptMaxPixel) return fail(std::string(what) + " out of range 0..16384");
        out = static_cast<float>(v);
        return true;
    }

    bool point(Vec2& out) { return pixel("x", out.x) && pixel("y", out.y); }

    bool end() { return rest.empty() || fail("unexpected \"" + std::string(rest) + "\""); }
};

struct Command {
    std::string_view name;
    ScriptAction action;
};

// Names match exactly, upper and lower case apart. A new action needs an entry here, a case in
// parseArguments and one in ScriptPlayer::run.
constexpr std::array<Command, 13> kCommands{{
    {"tap", ScriptAction::Tap},
    {"tap-at", ScriptAction::TapAt},
    {"down", ScriptAction::PointerDown},
    {"move", ScriptAction::PointerMove},
    {"up", ScriptAction::PointerUp},
    {"swipe", ScriptAction::Swipe},
    {"key", ScriptAction::Key},
    {"press", ScriptAction::Press},
    {"release", ScriptAction::Release},
    {"back", ScriptAction::Back},
    {"screenshot", ScriptAction::Screenshot},
    {"quit", ScriptAction::Quit},
    {"type", ScriptAction::Type},
}};

// The command's arguments into the step; false with the reason in p.error.
bool parseArguments(LineParser& p, ScriptStep& step) {
    switch (step.action) {
        case ScriptAction::Tap:
            if (p.rest.empty()) return p.fail("tap needs a scene path");
            // Scene paths, typed text and file names take the whole remainder, inner spaces
            // included, so these cases have no end() check.
            step.text = std::string(p.rest);
            return true;
        case ScriptAction::Type:
            if (p.rest.empty()) return p.fail("type needs a text");
            step.text = std::string(p.rest);
            return true;
        case ScriptAction::Screenshot:
            if (p.rest.empty()) return p.fail("screenshot needs a file name");
            if (!p.rest.ends_with(".png")) return p.fail("screenshot file must end in .png");
            step.text = std::string(p.rest);
            return true;
        case ScriptAction::TapAt:
        case ScriptAction::PointerDown:
        case ScriptAction::PointerMove:
        case ScriptAction::PointerUp:
            return p.point(step.from) && p.end();
        case ScriptAction::Swipe: {
            if (!p.point(step.from) || !p.point(step.to)) return false;
            // The default goes in first and a given length replaces it. Zero is refused because
            // ScriptPlayer divides the elapsed time by this value.
            step.seconds = kScriptSwipeSeconds;
            if (!p.rest.empty()) {
                double s = 0;
                const std::string_view w = word(p.rest);
                if (!number(w, s)) return p.fail("bad swipe length \"" + std::string(w) + "\"");
                if (s <= 0 || s > kScriptMaxSwipe) return p.fail("swipe length out of range (0, 60] seconds");
                step.seconds = static_cast<float>(s);
            }
            return p.end();
        }
        case ScriptAction::Key:
        case ScriptAction::Press:
        case ScriptAction::Release: {
            const std::string_view w = word(p.rest);
            if (w.empty()) return p.fail("missing key name");
            step.key = scriptKey(w);
            // Unknown must not get into a step: ScriptPlayer uses that value in its follow-ups to
            // mean a pointer release.
            if (step.key == Key::Unknown) return p.fail("unknown key \"" + std::string(w) + "\"");
            return p.end();
        }
        case ScriptAction::Back:
        case ScriptAction::Quit:
            return p.end();
    }
    return p.fail("unknown command");
}

}  // namespace

Key scriptKey(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Letters and digits are offsets from Key::A and Key::Num0, so both ranges of Key must be
    // consecutive: "w" is Key::A + 22. A lone "f" is caught here and does not reach the
    // function-key branch.
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (lower[0] - 'a'));
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (lower[0] - '0'));
    // "f11" gives n = 11 and so Key::F1 + 10; "f0" and "f13" are Unknown. This branch returns for
    // any two- or three-character name starting with f, so such a name would not be found if added
    // to kNamed.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int n = 0;
        const auto [ptr, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), n);
        if (ec == std::errc() && ptr == lower.data() + lower.size() && n >= 1 && n <= 12)
            return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
        return Key::Unknown;
    }
    static constexpr std::array<std::pair<std::string_view, Key>, 14> kNamed{{
        {"left", Key::Left},
        {"right", Key::Right},
        {"up", Key::Up},
        {"down", Key::Down},
        {"space", Key::Space},
        {"enter", Key::Enter},
        {"escape", Key::Escape},
        {"backspace", Key::Backspace},
        {"tab", Key::Tab},
        {"shift", Key::LeftShift},
        {"rshift", Key::RightShift},
        {"ctrl", Key::LeftControl},
        {"rctrl", Key::RightControl},
        {"back", Key::Back},
    }};
    for (const auto& [n, k] : kNamed)
        if (n == lower) return k;
    return Key::Unknown;
}

Script parseScript(std::string_view text) {
    Script script;
    if (text.size() > kScriptMaxBytes) {
        script.error = ScriptError{0, "script longer than 1 MiB"};
        return script;
    }
    double previous = 0;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        LineParser p{trim(raw), {}};
        // Blank and comment lines are counted but skip all later checks, the length limit
        // included. A # counts only as the first non-space character; after a command it is part
        // of the arguments.
        if (p.rest.empty() || p.rest.front() == '#') continue;
        ScriptStep step;
        step.line = lineNo;
        auto stop = [&](std::string why) {
            script.error = ScriptError{lineNo, std::move(why)};
            return script;
        };
        if (raw.size() > kScriptMaxLine) return stop("line longer than 4096 characters");
        if (raw.find('\0') != std::string_view::npos) return stop("line holds a NUL character");

        const std::string_view time = word(p.rest);
        const bool relative = time.front() == '+';
        double t = 0;
        if (!number(relative ? time.substr(1) : time, t) || t < 0)
            return stop("bad time \"" + std::string(time) + "\": seconds like 2.5 or +0.5");
        // After a command at 2.5, "+0.5" gives 3.0. An equal time is allowed, and the two steps
        // keep their order in the text.
        step.at = relative ? previous + t : t;
        if (step.at > kScriptMaxSeconds) return stop("time past 1000000 seconds");
        if (step.at < previous) return stop("time goes back: " + std::string(time) + " is before the line above");

        const std::string_view name = word(p.rest);
        if (name.empty()) return stop("missing command after the time");
        const Command* command = nullptr;
        for (const Command& c : kCommands)
            if (c.name == name) command = &c;
        if (!command) return stop("unknown command \"" + std::string(name) + "\"");
        step.action = command->action;
        if (!parseArguments(p, step)) return stop(p.error);
        previous = step.at;
        script.steps.push_back(std::move(step));
    }
    return script;
}

bool loadScriptFile(const std::string& path, Script& script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "taxi: cannot read script %s\n", path.c_str());
        return false;
    }
    // One byte past the limit is enough for the parser to refuse the text.
    std::string text(kScriptMaxBytes + 1, '\0');
    // A file shorter than the buffer sets the stream's fail bit, which is expected; gcount gives
    // the bytes really read and the text is cut to that.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // The caller's script is replaced even when false is returned, and then holds the steps before
    // the bad line.
    script = parseScript(text);
    if (!script.error) return true;
    std::fprintf(stderr, "taxi: script %s line %d: %s\n", path.c_str(), script.error->line,
                 script.error->reason.c_str());
    return false;
}

}  // namespace taxi
