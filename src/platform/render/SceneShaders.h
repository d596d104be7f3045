// The GLSL of the scene: lit meshes (sun with shadows, hemisphere ambient,
// gloss, sky reflection, emission, nearby lamps, horizon-tinted fog) and the
// sky. Renderer internals.
#pragma once

#include <string>

namespace taxi::sceneShaders {

/// Lamps (point and spot lights) one draw takes at most.
inline constexpr int kMaxLamps = 8;

[[nodiscard]] const char* meshVertex();
/// The full program; `fast` leaves out highlights, reflections and lamps (low quality).
[[nodiscard]] std::string meshFragment(bool fast);
[[nodiscard]] const char* skyVertex();
[[nodiscard]] std::string skyFragment();

}  // namespace taxi::sceneShaders
