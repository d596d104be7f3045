/*
 * Keeps the scene's GLSL as text pieces and joins them into sources for the caller to compile; it
 * makes no GL calls and holds no changing state. The vertex sources are complete, while a fragment
 * source is joined on request: version line, defines, tone curve, present(), sky colours, then the
 * body with main(). The defines steer the pieces after them, and GLSL wants a function declared
 * before its call. Mesh and sky share the sky functions, so fog and reflections match the sky
 * behind them.
 */
#include "platform/render/SceneShaders.h"

namespace taxi::sceneShaders {

namespace {

// Only comments and blanks may stand before the version line in GLSL, so it is kept apart and the
// defines go in after it.
constexpr const char* kVersion = "#version 330 core\n";

// Colours leave the scene shaders either for the scene target, in linear
// light halved (so values up to 2 survive an 8 or 10 bit target and the final
// pass tone maps them), or straight for the window, exposed and tone mapped.
// The tone curve is the identity up to a knee, then rolls off smoothly
// toward white; it scales the colour by what it does to the brightest
// channel, so a bright yellow stays yellow rather than turning lemon as its
// red channel clips. The final pass applies the same curve.
constexpr const char* kToneCurve = R"(
vec3 toneMap(vec3 c) {
    const float k = 0.9;
    float peak = max(c.r, max(c.g, c.b));
    float over = max(peak - k, 0.0);
    float mapped = min(peak, k) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
    return c * (mapped / max(peak, 1e-4));
}
)";

// Software GL runs both sides of every branch, so the choices are made when
// the program is built: DIRECT for the window.
constexpr const char* kPresent = R"(
#ifdef DIRECT
uniform float uExposure;
vec3 present(vec3 c) { return toneMap(c * uExposure); }
#else
vec3 present(vec3 c) { return c * 0.5; }
#endif
)";

// The sky's colour in a direction: the gradient from horizon to zenith, the
// sun's glow (also what tints the fog toward the sun), and below the horizon
// a darker ground.
constexpr const char* kSkyColour = R"(
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uSunGlow;
uniform vec3 uSunDir;
vec3 horizonColour(vec3 d) {
    float toSun = max(dot(d, -uSunDir), 0.0);
    float t2 = toSun * toSun;
    return uHorizon + uSunGlow * (0.35 * t2 * t2 * t2);
}
vec3 skyColour(vec3 d) {
    float up = clamp(d.y, -1.0, 1.0);
    vec3 h = horizonColour(d);
    return up >= 0.0 ? mix(h, uSkyTop, pow(up, 0.6)) : h * (1.0 + 0.35 * max(up, -1.0));
}
)";

// Attribute places 0 to 3 must match the vertex arrays. vShadow skips the divide by w, which holds
// only for a light matrix without perspective, like the one sunViewProjection() builds. vNormal
// may have any length, as the fragment stage normalizes it. Tiling and offset apply before the
// flip: aUv.y 0.25 with scale 2 and offset 0.1 gives 0.6, then v = 0.4.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vShadow = (uLightViewProj * w).xyz;
    vNormal = uNormalMat * aNormal;
    // Pictures are stored top row first; texture v = 0 is the picture's bottom.
    vec2 uv = aUv * uTexST.xy + uTexST.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Built with SHINY for glossy or reflective materials, LAMPS when point and
// spot lights are near, GLOWMAP for an emission map at night, FAST for low
// quality (sun and ambient only).
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform int uShadowSoft;
uniform float uShadowTexel;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// x: gloss, y: reflectivity, z: emission map scale, w: fill.
uniform vec4 uSurface;
uniform vec3 uEmission;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uCameraPos;
#ifdef GLOWMAP
uniform sampler2D uEmissionMap;
#endif
#ifdef LAMPS
uniform int uLampCount;
uniform vec4 uLampPos[LAMP_SLOTS];     // position, 1 / range^2
uniform vec4 uLampColour[LAMP_SLOTS];  // colour times intensity, cosine of the cone's edge (-2: all round)
uniform vec4 uLampDir[LAMP_SLOTS];     // direction of a spot, cosine where its full light starts
#endif
out vec4 fragColor;
// 1 in sunlight, down to 0 in the sun's shadow; fades out at the map's edge.
float sunLight() {
    if (uShadowOn == 0) return 1.0;
    vec2 edge = abs(vShadow.xy);
    float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
    if (fade >= 1.0 || abs(vShadow.z) >= 1.0) return 1.0;
    vec3 p = vShadow * 0.5 + 0.5;
    float z = p.z - 0.0004;
    float lit;
    float t = uShadowTexel;
    if (uShadowSoft == 0) lit = texture(uShadowMap, vec3(p.xy, z));
    else lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.9, -0.4) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.4, -0.9) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-0.4, 0.9) * t, z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.9, 0.4) * t, z)));
    return mix(lit, 1.0, fade);
}
void main() {
    vec4 albedo = clamp(texture(uMainTex, vUv) * uColor * vColor, 0.0, 1.0);
    vec3 rgb = albedo.rgb;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
#ifdef CUTOUT
    // A card seen edge-on thins away rather than showing as a line.
    float side = abs(dot(normalize(vNormal), v));
    if (albedo.a * smoothstep(0.1, 0.3, side) < 0.5) discard;
#endif
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, -uSunDir);
        float sun = ndl > 0.0 ? ndl * sunLight() : 0.0;
        // Cool light from the sky above, the ground's colour from below.
        vec3 light = mix(uAmbientGround, uAmbientSky, 0.5 + 0.5 * n.y) + uSunColor * sun;
#ifdef SHINY
        float gloss = uSurface.x;
        float power = exp2(1.0 + 7.0 * gloss);
        float strength = gloss * (power + 8.0) / 32.0;
        vec3 shine = uSunColor * (sun * strength * pow(max(dot(n, normalize(v - uSunDir)), 0.0), power));
#endif
#ifdef LAMPS
        for (int i = 0; i < uLampCount; ++i) {
            vec3 d = uLampPos[i].xyz - vWorld;
            float d2 = dot(d, d);
            float fall = max(1.0 - d2 * uLampPos[i].w, 0.0);
            vec3 l = d * inversesqrt(max(d2, 1e-4));
            float cone = uLampColour[i].w > -1.5 ? smoothstep(uLampColour[i].w, uLampDir[i].w, dot(-l, uLampDir[i].xyz)) : 1.0;
            vec3 c = uLampColour[i].rgb * (fall * fall * cone);
            light += c * max(dot(n, l), 0.0);
#ifdef SHINY
            shine += c * (strength * pow(max(dot(n, normalize(l + v)), 0.0), power));
#endif
        }
#endif
        // Fill: dim or tinted light is turned toward a neutral grey and
        // lifted, so a paint keeps its own colour at dusk, at night and in
        // shadow.
        float seen = dot(light, vec3(0.299, 0.587, 0.114));
        light = mix(light, vec3(seen), uSurface.w) + vec3(uSurface.w * max(1.0 - seen, 0.0));
        rgb = albedo.rgb * light;
#ifdef SHINY
        // The sky mirrored in the surface, more of it toward grazing angles.
        float facing = 1.0 - max(dot(n, v), 0.0);
        float f2 = facing * facing;
        float share = uSurface.y * (0.15 + 0.85 * f2 * f2 * facing);
        vec3 r = reflect(-v, n);
        vec3 sky = r.y >= 0.0 ? skyColour(r) : mix(horizonColour(r), uAmbientGround * 0.5, min(-r.y * 4.0, 1.0));
        rgb = mix(rgb, sky, share) + shine;
#endif
    }
    rgb += uEmission;
#ifdef GLOWMAP
    rgb += texture(uEmissionMap, vUv).rgb * uSurface.z;
#endif
    float fog = 0.0;
    if (uFogMode == 1) fog = clamp((dist - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    else if (uFogMode == 2) { float x = uFogParams.z * dist; fog = 1.0 - exp(-x * x); }
    rgb = mix(rgb, horizonColour(-v), fog);
    fragColor = vec4(present(rgb), albedo.a);
}
)";

// Turns each corner's clip position into a point on the near and one on the far plane; their
// difference is the view ray in world space. It is left unnormalized so that it interpolates
// evenly across the screen, and the fragment stage normalizes it. Depth comes out as exactly 1,
// equal to a buffer cleared to 1, so the depth test must let equal values pass.
constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec4 a = uInvViewProj * vec4(aPos.xy, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    // On the far plane: drawn after the world, where nothing nearer is.
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// Paints in layers, clouds last, so they hide up to 85% of the stars and the disc. Stars depend on
// the direction alone, so they stay put as the camera moves; a cell shows one when its hash passes
// 0.9965, about 1 in 285. The disc is full within about 1.4 degrees of its centre and gone by 2.1.
// The amounts added to up in the divisions keep the star and cloud patterns finite near the
// horizon.
constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uSunDisc;
uniform vec3 uCloud;
uniform float uStars;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec3 d = normalize(vDir);
    float up = d.y;
    vec3 c = skyColour(d);
    float toSun = max(dot(d, -uSunDir), 0.0);
    if (up > 0.0 && uStars > 0.0) {
        // A few fixed stars, fading out toward the horizon's haze.
        vec2 cell = floor(d.xz / (up + 0.3) * 160.0);
        float s = hash(cell);
        c += vec3(0.9, 0.95, 1.0) * (smoothstep(0.9965, 1.0, s) * uStars * smoothstep(0.05, 0.4, up));
    }
    // The sun's (or the moon's) disc and the light close around it.
    float t4 = toSun * toSun;
    t4 *= t4;
    c += uSunDisc * (0.2 * t4 * t4 * t4 * t4 * t4 * t4 + smoothstep(0.9993, 0.9997, toSun));
    // A layer of fair-weather clouds, thinning toward the horizon.
    if (up > 0.02) {
        vec2 p = d.xz / (up + 0.08) * 1.6;
        float n = 0.65 * noise(p) + 0.35 * noise(p * 2.7 + 3.1);
        float cover = smoothstep(0.52, 0.78, n) * smoothstep(0.02, 0.25, up);
        vec3 cloud = uCloud * (0.85 + 0.15 * n) + uSunGlow * (0.3 * toSun * toSun * toSun * toSun);
        c = mix(c, cloud, cover * 0.85);
    }
    fragColor = vec4(present(c), 1.0);
}
)";

}  // namespace

const char* meshVertex() { return kMeshVertex; }

// Each call builds a new string, so a caller should keep the compiled program per variant. Variant
// 19 (kFast, kShiny, kDirect) gives the same text as 17, because kFast holds back SHINY and LAMPS.
std::string meshFragment(unsigned variant) {
    std::string s = kVersion;
    if (variant & kFast) s += "#define FAST\n";
    // Gloss sets the highlight's width and strength together: at 1 the power is 256 and the
    // strength 8.25, at 0 they are 2 and 0. The mirrored sky's share runs from 15% of the
    // reflectivity seen head-on to all of it at grazing angles.
    if ((variant & kShiny) && !(variant & kFast)) s += "#define SHINY\n";
    // A lamp fades as the square of 1 - d2 / range^2, so at half its range 0.5625 is left and at
    // the range nothing, without a visible edge. The -2 for all round can't be mistaken for a
    // cone, as no cosine is below -1.
    if ((variant & kLamps) && !(variant & kFast)) s += "#define LAMPS\n";
    if (variant & kGlowMap) s += "#define GLOWMAP\n";
    // Peaks up to 0.9 pass the tone curve unchanged, and a peak of 1.0 becomes about 0.963.
    // uExposure exists only in this build.
    if (variant & kDirect) s += "#define DIRECT\n";
    // Even an opaque texel goes once the view is within about 11.5 degrees of edge-on, where the
    // smoothstep falls under 0.5.
    if (variant & kCutout) s += "#define CUTOUT\n";
    // Sizes the lamp arrays from the C++ constant, so both sides agree; uLampCount must not exceed
    // it, or the loop reads past them.
    s += "#define LAMP_SLOTS " + std::to_string(kMaxLamps) + "\n";
    s += kToneCurve;
    s += kPresent;
    s += kSkyColour;
    // main() goes through light, fill, reflection, emission, fog and present(). Emission comes
    // after the light so that it shows in the dark, and before the fog so that distance still
    // hides it. A fill of 0.5 on grey light of 0.2 adds 0.4. Linear fog from 50 to 250 is 0.25 at
    // a distance of 100.
    s += kMeshFragment;
    return s;
}

const char* skyVertex() { return kSkyVertex; }

std::string skyFragment(bool direct) {
    return std::string(kVersion) + (direct ? "#define DIRECT\n" : "") + kToneCurve + kPresent + kSkyColour +
           kSkyFragment;
}

// Just the function, without version line or main(): it goes after the taker's own version line
// and ahead of the first call.
const char* toneCurve() { return kToneCurve; }

}  // namespace taxi::sceneShaders
