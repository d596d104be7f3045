// The platform services a game run uses, created from the command line.
#pragma once

#include <filesystem>
#include <string>

#include "app/Options.h"

namespace taxi {

class Runtime;

/// The settings file of the run: --prefs, else the user's data folder.
[[nodiscard]] std::filesystem::path settingsPath(const AppOptions& options);

/// Why the run's settings file cannot be used (a folder, a device, another
/// program's database...), as one line for the user; empty when it can.
/// Such a file is left as it is and the game does not start.
[[nodiscard]] std::string settingsRefusal(const AppOptions& options);

/// Adds settings, physics, input, audio and rendering to the runtime, in
/// the order the frame needs them.
void addPlatformServices(Runtime& runtime, const AppOptions& options);

}  // namespace taxi
