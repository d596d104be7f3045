// CommandLine: the options of the taxi-services executable.
#pragma once

#include <string>
#include <vector>

#include "Result.h"

namespace taxi::server {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "taxi-services.db";
    std::string config;                                  ///< empty: built-in settings
    std::string accessLog = "taxi-services-access.log";  ///< "-": stderr
    std::string web;  ///< the browser build's page folder served at /play/; empty: none
    bool help = false;
    bool replayWorker = false;  ///< run as a replay worker on the --db queue, not a server
};

/// The --help text.
std::string usage();

/// Reads the arguments after the program name.
[[nodiscard]] Result<Options> parseCommandLine(const std::vector<std::string>& args);

/// Splits "HOST:PORT" or "[V6]:PORT".
[[nodiscard]] Result<std::pair<std::string, int>> parseListen(const std::string& text);

}  // namespace taxi::server
