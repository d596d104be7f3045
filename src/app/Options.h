// Options: the game's command line.
//   taxi [--headless] [--scene NAME] [--seconds N | --frames N] [--autopilot]
//        [--prefs PATH] [--services URL] [--seed N] [--screenshot PATH] [--report]
//        [--script FILE] [--quality LEVEL] [--gles] [--time day|dusk|night|clock]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace taxi {

struct AppOptions {
    bool headless = false;
    std::string scene;                   ///< empty: the game's first scene
    std::optional<double> seconds;       ///< simulated seconds to run, then exit
    std::optional<std::int64_t> frames;  ///< frames to run, then exit
    bool autopilot = false;
    std::string prefs;     ///< settings file; empty: the user's data folder
    std::string services;  ///< base URL of taxi-services; empty: the built-in default
    std::optional<std::uint64_t> seed;
    std::string screenshot;  ///< PNG written from the last frame
    int width = 1280;
    int height = 720;
    bool report = false;
    std::string script;           ///< input script played into the run
    bool renderHeadless = false;  ///< a headless run renders offscreen (the script takes screenshots)
    bool help = false;
    std::string quality;    ///< "low", "medium" or "high"; empty: the stored or measured choice
    bool gles = false;      ///< render through OpenGL ES 3.0
    std::string replay;     ///< a round recording to play back headless
    bool buildId = false;   ///< print the build id and exit
    std::string timeOfDay;  ///< "day", "dusk", "night" or "clock"; empty: the stored choice
};

struct ParseResult {
    AppOptions options;
    std::string error;  ///< empty when the command line was understood
};

/// Parses argv (without argv[0]).
ParseResult parseOptions(const std::vector<std::string>& args);
/// The usage text.
std::string usage();

}  // namespace taxi
