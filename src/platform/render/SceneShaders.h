// The GLSL of the scene (software GL runs both sides of a branch, so each
// feature is a build-time variant): lit meshes (sun with shadows, hemisphere ambient,
// gloss, sky reflection, emission, nearby lamps, horizon-tinted fog) and the
// sky. Renderer internals.
#pragma once

#include <string>

namespace taxi::sceneShaders {

/// Lamps (point and spot lights) one draw takes at most.
inline constexpr int kMaxLamps = 8;

/// What a mesh program is built with (bits of a variant).
inline constexpr unsigned kFast = 1;     ///< sun and ambient only (low quality)
inline constexpr unsigned kShiny = 2;    ///< sun highlights and sky reflection (not with kFast)
inline constexpr unsigned kLamps = 4;    ///< point and spot lights (not with kFast)
inline constexpr unsigned kGlowMap = 8;  ///< an emission map
inline constexpr unsigned kDirect = 16;  ///< drawn onto the window: tone mapped here, not in the final pass
inline constexpr unsigned kCutout = 32;  ///< texels under half alpha left out (leaves on tree cards)
inline constexpr unsigned kVariants = 64;

[[nodiscard]] const char* meshVertex();
[[nodiscard]] std::string meshFragment(unsigned variant);
[[nodiscard]] const char* skyVertex();
/// `direct`: drawn onto the window, tone mapped here.
[[nodiscard]] std::string skyFragment(bool direct);
/// GLSL `vec3 toneMap(vec3)`: the one tone curve, here for a direct draw and
/// in the final pass otherwise.
[[nodiscard]] const char* toneCurve();

}  // namespace taxi::sceneShaders
