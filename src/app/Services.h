// The platform services a game run uses, created from the command line.
#pragma once

#include <filesystem>

#include "app/Options.h"

namespace taxi {

class Runtime;

/// The settings file of the run: --prefs, else the user's data folder.
[[nodiscard]] std::filesystem::path settingsPath(const AppOptions& options);

/// Adds settings, physics, input, audio and rendering to the runtime, in
/// the order the frame needs them.
void addPlatformServices(Runtime& runtime, const AppOptions& options);

}  // namespace taxi
