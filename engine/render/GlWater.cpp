// Water surfaces: angle-dependent sky reflection over the water's own colour, a shore that fades by
// depth, slow ripples, and the look from below the surface.
#include "engine/render/GlWater.h"

#include "engine/render/GlProgram.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"

namespace eng {
namespace {

// The scene's vertex layout; only the position and the instance matrix are read.
const char* const kWaterVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorldPosition;
out vec3 vEye;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    vWorldPosition = world.xyz;
    // A water surface is a few large triangles: the distance is taken per pixel, since a length
    // interpolated between far corners would fog the middle of the pond as if it were far away.
    vEye = eye.xyz;
    gl_Position = uProjection * eye;
}
)";

const char* const kWaterFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vEye;
uniform vec3 uCameraPosition;
uniform float uTime;
uniform vec4 uColor;      // the water body, its opacity where deep
uniform vec3 uSkyColor;     // what the surface mirrors at the horizon
uniform vec3 uZenithColor;  // and straight up
uniform sampler2D uDepthMap;
uniform vec4 uDepthST;    // world (x, z) to depth map coordinates: scale xy, offset zw
uniform float uDepthRange;
uniform bool uHasDepth;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFog;     // density, start, end
out vec4 fragColor;

float FogFactor(float vEyeDistance) {
    if (uFogMode == 1) return clamp((uFog.z - vEyeDistance) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFog.x * vEyeDistance);
    if (uFogMode == 3) { float d = uFog.x * vEyeDistance; return exp(-d * d); }
    return 1.0;
}

// The slope of a few slow waves crossing one another (direction, wavelength in units, steepness,
// speed): a gentle swell with finer ripples on it that calm down with distance, where they would
// only shimmer.
vec2 Slope(vec2 p, float t, float calm) {
    const vec4 waves[5] = vec4[5](vec4(0.80, 0.60, 23.0, 0.050), vec4(-0.45, 0.89, 14.0, 0.045),
                                  vec4(0.95, -0.31, 9.0, 0.040), vec4(-0.70, -0.71, 5.5, 0.035),
                                  vec4(0.20, 0.98, 3.2, 0.030));
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 5; ++i) {
        float k = 6.2831853 / waves[i].z;
        float fade = i < 3 ? 1.0 : 1.0 - calm;
        // Deep-water waves: the longer, the faster.
        float phase = k * dot(waves[i].xy, p) + sqrt(9.81 * k) * 0.6 * t;
        slope += waves[i].xy * (waves[i].w * fade * cos(phase));
    }
    return slope;
}

void main() {
    float eyeDistance = length(vEye);
    float depth = uDepthRange;
    if (uHasDepth) depth = texture(uDepthMap, vWorldPosition.xz * uDepthST.xy + uDepthST.zw).r * uDepthRange;
    vec3 toEye = uCameraPosition - vWorldPosition;
    vec3 v = normalize(toEye);
    bool below = toEye.y < 0.0;
    float calm = clamp(eyeDistance / 400.0, 0.0, 1.0);
    vec2 slope = Slope(vWorldPosition.xz, uTime, calm);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    if (below) n = -n;
    float facing = max(dot(n, v), 0.0);
    // Water mirrors a few per cent of the sky looking straight down and most of it at a grazing angle.
    float fresnel = 0.04 + 0.8 * pow(1.0 - facing, 4.0);

    float sun = max(-uSunDirection.y, 0.0);
    vec3 body = uColor.rgb * (uAmbient + uSunColor * (0.35 + 0.65 * sun));
    vec3 rgb;
    float alpha;
    if (!below) {
        // The mirrored sky: the horizon's colour low, the zenith's high up.
        vec3 mirrored = reflect(-v, n);
        vec3 sky = mix(uSkyColor, uZenithColor, sqrt(clamp(mirrored.y, 0.0, 1.0)));
        float glint = pow(max(dot(mirrored, -uSunDirection), 0.0), 160.0);
        rgb = mix(body, sky, fresnel) + uSunColor * (1.5 * glint);
        // Shallow water lets the ground through; deep water is the body colour.
        float bodyAlpha = mix(0.2, uColor.a, clamp(depth / 6.0, 0.0, 1.0));
        alpha = mix(bodyAlpha, 1.0, fresnel);
        // A pale, slowly breathing line where the water laps the shore.
        float lap = (1.0 - smoothstep(0.15, 1.2, depth)) * (0.6 + 0.4 * sin(depth * 5.0 - uTime * 1.3));
        rgb = mix(rgb, uSkyColor * 1.05 + vec3(0.06), 0.4 * lap);
        alpha = max(alpha, 0.45 * lap);
    } else {
        // From below, the sky shows through a round window overhead; beyond it the surface mirrors
        // the dim water.
        float window = smoothstep(0.62, 0.72, facing);
        rgb = mix(body * 0.55, mix(uSkyColor, uZenithColor, 0.5) * 0.9, window);
        alpha = mix(0.9, 0.55, window);
    }
    // The shore: the water thins to nothing where it meets the ground.
    alpha *= smoothstep(0.0, 1.2, depth);
    rgb = mix(uFogColor, rgb, FogFactor(eyeDistance));
    fragColor = vec4(rgb, alpha);
}
)";

}  // namespace

std::unique_ptr<GlWater> GlWater::Create(std::shared_ptr<const bool> contextAlive, std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GlWater> water(new GlWater());
    // Set before the link can fail: the early return below destroys the object, and the destructor
    // dereferences this pointer.
    water->alive_ = std::move(contextAlive);
    water->program_ = LinkGlProgram(kWaterVertexShader, kWaterFragmentShader, "water shader", error);
    // The program is still 0 here, so the destructor has nothing to delete.
    if (!water->program_) return nullptr;
    const GLuint p = water->program_;
    // Filled by position, so this list must keep the field order of u_ in the header. Every field
    // is a GLint: two swapped entries would still compile and send values to the wrong uniforms. A
    // uniform the linker dropped gets -1, which glUniform calls ignore.
    water->u_ = {glGetUniformLocation(p, "uView"),
                 glGetUniformLocation(p, "uProjection"),
                 glGetUniformLocation(p, "uCameraPosition"),
                 glGetUniformLocation(p, "uTime"),
                 glGetUniformLocation(p, "uColor"),
                 glGetUniformLocation(p, "uSkyColor"),
                 glGetUniformLocation(p, "uZenithColor"),
                 glGetUniformLocation(p, "uDepthMap"),
                 glGetUniformLocation(p, "uDepthST"),
                 glGetUniformLocation(p, "uDepthRange"),
                 glGetUniformLocation(p, "uHasDepth"),
                 glGetUniformLocation(p, "uSunDirection"),
                 glGetUniformLocation(p, "uSunColor"),
                 glGetUniformLocation(p, "uAmbient"),
                 glGetUniformLocation(p, "uFogMode"),
                 glGetUniformLocation(p, "uFogColor"),
                 glGetUniformLocation(p, "uFog")};
    return water;
}

GlWater::~GlWater() {
    // The flag is shared with whoever owns the context. Once it reads false the program name no
    // longer means anything and no GL call may be made.
    if (*alive_ && program_) glDeleteProgram(program_);
}

// Sets every uniform anew on each call, so nothing carries over from the previous material or
// view. Blending, depth state and texture bindings are left to the caller.
void GlWater::Use(const ViewData& view, const Material& material, float time) const {
    // Must come first: the glUniform calls below write to whichever program is in use.
    glUseProgram(program_);
    glUniformMatrix4fv(u_.view, 1, GL_FALSE, view.view.data());
    glUniformMatrix4fv(u_.projection, 1, GL_FALSE, view.projection.data());
    glUniform3f(u_.cameraPosition, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    // Scales the phase of each wave. The longest, 23 units, advances about 0.98 radians per unit
    // of time, so it repeats after roughly 6.4.
    glUniform1f(u_.time, time);
    const Color body = material.color();
    glUniform4f(u_.color, body.r, body.g, body.b, body.a);
    // Without its own sky colour the water mirrors the view's clear colour, so its horizon matches
    // the background.
    const Color sky = material.HasColor("_SkyColor") ? material.GetColor("_SkyColor") : view.clearColor;
    glUniform3f(u_.sky, sky.r, sky.g, sky.b);
    // Unset, the zenith is the horizon's colour deepened toward blue.
    const Color zenith = material.HasColor("_ZenithColor")
                             ? material.GetColor("_ZenithColor")
                             : Color(sky.r * 0.6f, sky.g * 0.7f, sky.b * 0.9f, 1);
    // With a horizon of (0.5, 0.6, 0.8) the fallback gives (0.3, 0.42, 0.72).
    glUniform3f(u_.zenith, zenith.r, zenith.g, zenith.b);
    // A sampler takes the unit's index, not the GL_TEXTURE0 enum.
    glUniform1i(u_.depthMap, kDepthUnit);
    // Without a map the shader takes the full depth range as the depth everywhere, so the default
    // of 100 shows no shore at all.
    const bool hasDepth = material.HasTexture("_DepthMap");
    glUniform1i(u_.hasDepth, hasDepth);
    // A colour used as four plain numbers: scale in r and g, offset in b and a. For a map covering
    // x from -100 to 100, a scale of 0.005 and an offset of 0.5 take -100 to 0 and 100 to 1.
    const Color st = material.GetColor("_DepthST");
    glUniform4f(u_.depthST, st.r, st.g, st.b, st.a);
    const float range = material.GetFloat("_DepthRange");
    // The depth that a red value of 1 stands for; zero or less falls back to 100. At a range of
    // 100, red 0.25 means 25 units deep.
    glUniform1f(u_.depthRange, range > 0 ? range : 100.0f);
    // Points the way the light travels; the shader negates it. Without a sun, straight down keeps
    // it a valid unit vector while the black colour below removes both the sun's share of the body
    // light and the glint.
    const Vector3 sun = view.hasSun ? view.sunDirection.normalized() : Vector3(0, -1, 0);
    const Color sunColor = view.hasSun ? view.sunColor : Color(0, 0, 0, 1);
    glUniform3f(u_.sunDirection, sun.x, sun.y, sun.z);
    glUniform3f(u_.sunColor, sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(u_.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    // These numbers must match the branches of FogFactor in the fragment shader, where 0 leaves
    // the colour unfogged. Any mode other than Linear or Exponential is drawn as exponential
    // squared.
    const int fogMode = !view.fog                              ? 0
                        : view.fogMode == FogMode::Linear      ? 1
                        : view.fogMode == FogMode::Exponential ? 2
                                                               : 3;
    glUniform1i(u_.fogMode, fogMode);
    glUniform3f(u_.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    // FogFactor reads these as x, y and z, in this order. In linear mode, start 50 and end 150
    // keep half of the water's colour at distance 100.
    glUniform3f(u_.fog, view.fogDensity, view.fogStart, view.fogEnd);
}

}  // namespace eng
