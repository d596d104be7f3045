// Script: the plain-text input scripts of `taxi --script FILE`. One command
// a line, at a time in seconds since the start of the run ("2.5") or after
// the previous command ("+0.5"); "#" starts a comment. Parsing is a pure
// function of the text: the first bad line stops it with its number and why.
//
//   <time> tap <scene path>          press and release the middle of a UI object
//   <time> tap-at <x> <y>            press and release at screen pixels
//   <time> down|move|up <x> <y>      the primary pointer
//   <time> swipe <x1> <y1> <x2> <y2> [<seconds>]
//   <time> key|press|release <key>   a key: both, down, up ("escape", "w", "f1")
//   <time> back                      the back key
//   <time> type <text>               typed text (the rest of the line)
//   <time> screenshot <file.png>
//   <time> quit
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace taxi {

enum class ScriptAction {
    Tap,
    TapAt,
    PointerDown,
    PointerMove,
    PointerUp,
    Swipe,
    Key,
    Press,
    Release,
    Back,
    Screenshot,
    Quit,
    Type
};

struct ScriptStep {
    int line = 0;   ///< 1-based line of the text
    double at = 0;  ///< seconds since the start of the run
    ScriptAction action = ScriptAction::Quit;
    std::string text;   ///< Tap: the object's scene path; Screenshot: the file; Type: the text
    Vec2 from{0};       ///< pointer position, pixels (swipe: its start)
    Vec2 to{0};         ///< swipe end, pixels
    float seconds = 0;  ///< swipe length
    Key key = Key::Unknown;
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

struct Script {
    std::vector<ScriptStep> steps;  ///< in time order
    std::optional<ScriptError> error;
};

/// Longest script text and line accepted.
inline constexpr std::size_t kScriptMaxBytes = 1 << 20;
inline constexpr std::size_t kScriptMaxLine = 4096;
/// Largest time, pointer coordinate and swipe length accepted.
inline constexpr double kScriptMaxSeconds = 1e6;
inline constexpr float kScriptMaxPixel = 16384;
inline constexpr float kScriptMaxSwipe = 60;
/// A swipe without a length takes this long.
inline constexpr float kScriptSwipeSeconds = 0.2f;

/// Parses a whole script; on the first bad line `error` says where and why
/// and `steps` holds the lines before it.
Script parseScript(std::string_view text);
/// The script in a file, parsed; false (with a message on stderr) when the
/// file is unreadable or the script is bad.
[[nodiscard]] bool loadScriptFile(const std::string& path, Script& script);

/// The key of a script name ("a", "9", "left", "escape", "f11"); Unknown if none.
Key scriptKey(std::string_view name);

}  // namespace taxi
