// The platform services a game run uses, created from the command line.
#pragma once

#include "app/Options.h"

namespace taxi {

class Runtime;

/// Adds settings, physics, input, audio and rendering to the runtime, in
/// the order the frame needs them.
void addPlatformServices(Runtime& runtime, const AppOptions& options);

}  // namespace taxi
