// GlDevice: shaders, lazy uploads of meshes and textures, instanced drawing, the interface pass and
// frame read-back. The scene shader comes as one program per kind of draw (its switches built in) and
// a general one whose uniforms switch lighting and fog.
#include "engine/render/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/FaceCulling.h"
#include "engine/render/GlFrameCopy.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShadowMaps.h"
#include "engine/render/GlWater.h"
#include "engine/render/GpuResource.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// Draws meshes, sun shadows and the interface with OpenGL 3.3. Create builds the shared programs
// and buffers; a frame then runs BeginFrame, BeginView for each camera with its DrawMesh calls,
// and DrawInterface. BeginView picks the shader variant and sets the uniforms of the view, on
// which the following DrawMesh calls rely. Meshes and textures carry their own GL objects, created
// on first use and refilled when their content version changes. Those objects can outlive the
// device, so they share its context flag and its memory totals.
const char* const kSceneVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;  // per instance, locations 4..7
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uTiling;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec2 vUv0;
out vec4 vColor;
out float vEyeDistance;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    vWorldPosition = world.xyz;
    // Uniformly scaled models keep their normals' direction under the model's 3x3 part.
    vNormal = mat3(aModel) * aNormal;
    vUv = aUv * uTiling;
    vUv0 = aUv;
    vColor = aColor;
    vEyeDistance = length(eye.xyz);
    gl_Position = uProjection * eye;
}
)";

const char* const kSceneFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec2 vUv0;
in vec4 vColor;
in float vEyeDistance;
uniform sampler2D uMainTex;
uniform float uCutoff;  // alpha below it is cut out (0: nothing is)
// A program made for one kind of draw (FIXED, see SceneFeatures) has its switches built in as
// constants, so the compiler leaves out what that kind never uses: a software rasteriser runs every
// branch of a shader for every pixel, a uniform branch included.
#ifdef FIXED
const bool uSplat = SPLAT;
const bool uLit = LIT;
const bool uAdditive = ADDITIVE;
const int uFogMode = FOG_MODE;
const bool uShadowSoft = SHADOWS == 2;  // SHADOWS: 0 none, 1 hard, 2 soft
#else
uniform bool uShadowSoft;
uniform bool uSplat;
uniform bool uLit;
uniform bool uAdditive;
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
#endif
// Terrain splat blend: the control map holds four layers' weights, each layer is tiled by its
// scale (xy) and offset (zw) over the terrain's 0..1 coordinates.
uniform sampler2D uControl;
uniform sampler2D uSplat0;
uniform sampler2D uSplat1;
uniform sampler2D uSplat2;
uniform sampler2D uSplat3;
uniform vec4 uSplatST[4];
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec3 uPointPosition[MAX_POINT_LIGHTS];
uniform vec3 uPointColor[MAX_POINT_LIGHTS];
uniform float uPointRange[MAX_POINT_LIGHTS];
uniform vec3 uFogColor;
uniform vec3 uFog;  // density, start, end
// Sun shadows: cascades picked by camera depth, each with its map layer, far depth and texel size.
uniform int uShadowCount;
uniform sampler2DArrayShadow uShadowMap;
uniform mat4 uWorldToShadow[4];
uniform float uShadowFar[4];
uniform float uShadowTexel[4];
uniform float uShadowEnd;  // the last cascade's far depth
// World units toward the sun the lookup starts from: a picture's quad stands inside the object it
// shows, and would otherwise be shadowed by the object itself (0 for everything else).
uniform float uShadowLift;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out vec4 fragColor;

// The share of the ambient light a full shadow takes away (on surfaces facing the sun).
const float kShadowAmbient = 0.35;

float SunShadow(vec3 n) {
#if defined(FIXED) && !SHADOWS
    return 1.0;
#else
    if (uShadowCount == 0) return 1.0;
    float depth = dot(vWorldPosition - uCameraPosition, uCameraForward);
    float last = uShadowEnd;
    if (depth > last) return 1.0;
#if defined(FIXED) && CASCADE >= 0
    const int c = CASCADE;  // the draw lies in this cascade's slice
#else
    int c = 0;
    while (c < uShadowCount - 1 && depth > uShadowFar[c]) ++c;
#endif
    float texel = uShadowTexel[c];
    // Looking up a little off the surface keeps lit faces from shadowing themselves.
    vec3 p = (uWorldToShadow[c] * vec4(vWorldPosition + n * (1.5 * texel) - uSunDirection * uShadowLift, 1.0)).xyz;
    float lit;
    if (uShadowSoft) {
        lit = 0.0;
        vec2 texelStep = vec2(1.0 / 1024.0);
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(uShadowMap, vec4(p.xy + vec2(x, y) * texelStep * 1.5, float(c), p.z));
        lit /= 9.0;
    } else {
        lit = texture(uShadowMap, vec4(p.xy, float(c), p.z));
    }
    // Shadows fade out over the last tenth of the distance instead of ending at a line.
    return mix(lit, 1.0, clamp((depth - 0.9 * last) / (0.1 * last), 0.0, 1.0));
#endif
}

float FogFactor() {
    if (uFogMode == 1) return clamp((uFog.z - vEyeDistance) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFog.x * vEyeDistance);
    if (uFogMode == 3) { float d = uFog.x * vEyeDistance; return exp(-d * d); }
    return 1.0;
}

// DETAIL is the shader level: 0 sun only, 1 the first of the view's point lights, 2 all of them,
// 3 also a sky-and-ground ambient and a highlight of the sun.
vec3 Lighting(vec3 n) {
    float sun = max(dot(n, -uSunDirection), 0.0);
    // A shadow also takes part of the ambient light where the sun reaches the surface: under a low
    // sun or the moon the sunlight alone is too weak a share of the light for a shadow to show.
    float shade = 1.0;
    if (sun > 0.0) {
        float lit = SunShadow(n);
        sun *= lit;
        shade = 1.0 - kShadowAmbient * (1.0 - lit) * smoothstep(0.0, 0.2, dot(n, -uSunDirection));
    }
    vec3 ambient = uAmbient * shade;
#if DETAIL >= 3
    vec3 light = ambient * (0.75 + 0.5 * (0.5 + 0.5 * n.y)) + uSunColor * sun;
    vec3 h = normalize(-uSunDirection + normalize(uCameraPosition - vWorldPosition));
    light += uSunColor * (0.25 * pow(max(dot(n, h), 0.0), 32.0) * step(0.0, sun));
#else
    vec3 light = ambient + uSunColor * sun;
#endif
#if defined(FIXED) && !POINT_LIGHTS
    // A program for draws no point light reaches has no loop to run.
    int points = 0;
#elif defined(FIXED)
    int points = uPointCount;  // the draw's own lights, the view's first alone at DETAIL 1
#elif DETAIL == 0
    int points = 0;
#elif DETAIL == 1
    int points = min(uPointCount, 1);
#else
    int points = uPointCount;
#endif
    for (int i = 0; i < points; ++i) {
        vec3 toLight = uPointPosition[i] - vWorldPosition;
        float distance = length(toLight);
        if (distance >= uPointRange[i]) continue;
        // PointLightFade: (1 - d / range)^2.
        float fade = 1.0 - distance / uPointRange[i];
        light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(distance, 1e-4)), 0.0);
    }
    return light;
}

vec4 SplatBlend() {
    vec4 w = max(texture(uControl, vUv0), vec4(0.0));
    float sum = w.r + w.g + w.b + w.a;
    // Weights are kept as painted: normalise them here, and show the first layer where none is.
    w = sum > 1e-4 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);
    vec3 c = texture(uSplat0, vUv0 * uSplatST[0].xy + uSplatST[0].zw).rgb * w.r +
             texture(uSplat1, vUv0 * uSplatST[1].xy + uSplatST[1].zw).rgb * w.g +
             texture(uSplat2, vUv0 * uSplatST[2].xy + uSplatST[2].zw).rgb * w.b +
             texture(uSplat3, vUv0 * uSplatST[3].xy + uSplatST[3].zw).rgb * w.a;
    return vec4(c, 1.0);
}

void main() {
    vec4 base = (uSplat ? SplatBlend() : texture(uMainTex, vUv)) * vColor * uColor;
    // Without a discard the rasteriser can test depth before it runs the shader.
#if !defined(FIXED) || CUTOFF
    if (base.a < uCutoff) discard;
#endif
    vec3 rgb = base.rgb;
    if (uLit) {
        // Thin double-sided surfaces (petals, leaves) are lit on the side facing the viewer.
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        rgb *= Lighting(n);
    }
    float fog = FogFactor();
    // Added light fades to nothing in fog; everything else fades into the fog colour.
    rgb = uAdditive ? rgb * base.a * fog : mix(uFogColor, rgb, fog);
    fragColor = vec4(rgb, base.a);
}
)";

// On an 800x600 layout, pixel (0, 0) maps to (-1, 1) and pixel (800, 600) to (1, -1).
const char* const kInterfaceVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // Interface pixels have their origin top-left with y down.
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Commands without a texture sample the white one, which leaves the plain vertex colour.
const char* const kInterfaceFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The variant linked in Create, so that a usable program exists before the first view selects a
// level. It matches shader levels 800 to 1599.
constexpr int kDefaultDetail = 2;
constexpr int kShadowUnit = 6;  // units 0..5 hold the main texture and the terrain's splat maps

// What a scene program is made for, as a key of its variants: the shader level (DetailFor) in the
// low two bits, then whether its switches are built in (kFixed) and, if so, their values.
namespace SceneFeatures {
constexpr unsigned kDetailMask = 3;
constexpr unsigned kFixed = 1u << 2;
constexpr unsigned kSplat = 1u << 3;
constexpr unsigned kLit = 1u << 4;
constexpr unsigned kAdditive = 1u << 5;
constexpr unsigned kCutoff = 1u << 6;
constexpr unsigned kShadowShift = 7;  // 2 bits: 0 none, 1 hard, 2 soft
constexpr unsigned kFogShift = 9;     // 2 bits: the fog mode
// The draw takes point lights. Without, the program has no light loop; one program serves every
// count, as each new program costs a software rasteriser a stall of up to a fifth of a second.
constexpr unsigned kPoints = 1u << 11;
constexpr unsigned kCascadeShift = 12;  // 3 bits: 0 a pixel's depth picks its cascade, else cascade + 1
}  // namespace SceneFeatures

std::string SceneFragmentSource(unsigned key) {
    using namespace SceneFeatures;
    std::string defines = "#define DETAIL " + std::to_string(key & kDetailMask) +
                          "\n#define MAX_POINT_LIGHTS " + std::to_string(kMaxPointLights) + "\n";
    if (key & kFixed) {
        const auto flag = [&](unsigned bit) {
            return (key & bit) ? std::string("true") : std::string("false");
        };
        defines += "#define FIXED 1\n#define SPLAT " + flag(kSplat) + "\n#define LIT " + flag(kLit) +
                   "\n#define ADDITIVE " + flag(kAdditive) + "\n#define CUTOFF " +
                   std::to_string((key & kCutoff) ? 1 : 0) + "\n#define SHADOWS " +
                   std::to_string((key >> kShadowShift) & 3) + "\n#define FOG_MODE " +
                   std::to_string((key >> kFogShift) & 3) + "\n#define POINT_LIGHTS " +
                   std::to_string((key & kPoints) ? 1 : 0) + "\n#define CASCADE " +
                   std::to_string(static_cast<int>((key >> kCascadeShift) & 7) - 1) + "\n";
    }
    std::string source = kSceneFragmentShader;
    source.insert(source.find('\n') + 1, defines);
    return source;
}

// Kinds of surface the scene shader lights (the others show their colours as they are).
bool LitKind(ShaderKind kind) {
    return kind == ShaderKind::Lit || kind == ShaderKind::Transparent || kind == ShaderKind::Terrain;
}

// The engine's shader level of detail to a variant: below 400 the cheapest, 1600 and up the richest.
int DetailFor(int shaderLod) {
    // For example, 1000 gives 2 and 600 gives 1.
    return shaderLod >= 1600 ? 3 : shaderLod >= 800 ? 2 : shaderLod >= 400 ? 1 : 0;
}

// One interleaved mesh vertex as the GPU reads it: position at byte 0, normal at 12, UV at 24 and
// colour at 32. SetUpMeshLayout describes this layout and FillMeshBuffers writes it, so a changed
// field needs both adapted.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36);
// Two floats of position, two of UV and four of colour make the 32 bytes; padding or a new member
// would break the attribute layout set in Create.
static_assert(sizeof(Vertex2D) == 32, "the interface stream is uploaded as it is");
static_assert(sizeof(Matrix4x4) == 64, "instance matrices are uploaded as they are");

// The GL side of a Texture2D, which owns it through SetGpuResource. BindTexture fills alive,
// memory and mipmapMemory before handing it over, because the destructor dereferences them
// unchecked.
struct GlTexture : GpuResource {
    std::shared_ptr<const bool> alive;
    std::shared_ptr<std::size_t> memory;        // the device's running total of texture bytes
    std::shared_ptr<std::size_t> mipmapMemory;  // and of the mipmapped ones among them
    GLuint id = 0;
    // Compared with the texture's contentVersion() to decide whether the picture must be uploaded
    // again.
    std::uint64_t version = 0;
    int width = 0, height = 0;  // of the CPU picture last uploaded
    int limit = 0;              // mip levels dropped at that upload
    // What this texture currently adds to the running totals; the same amount has to come off on
    // re-upload or destruction.
    std::size_t bytes = 0;
    bool mipmapped = false;
    ~GlTexture() override {
        *memory -= bytes;
        if (mipmapped) *mipmapMemory -= bytes;
        // The totals above are plain memory and are corrected in any case; the GL delete needs a
        // context that still exists.
        if (*alive && id) glDeleteTextures(1, &id);
    }
};

// Halves an RGBA8 picture by averaging 2x2 blocks (a lone last row or column is averaged alone).
std::vector<Color32> HalvePicture(const std::vector<Color32>& pixels, int width, int height, int& outWidth,
                                  int& outHeight) {
    // width and height are copies, so BindTexture can pass the same variables as input and output.
    // The minimum of 1 lets a 4x1 picture shrink to 2x1 and then 1x1.
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<Color32> out(static_cast<std::size_t>(outWidth) * outHeight);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int sum[4] = {}, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // With a width of 1, the second column clamps back to column 0; it is counted
                    // twice, n still reaches 4 and the average is unchanged.
                    const int sx = std::min(2 * x + dx, width - 1), sy = std::min(2 * y + dy, height - 1);
                    const Color32& c = pixels[static_cast<std::size_t>(sy) * width + sx];
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                    ++n;
                }
            }
            // Integer division rounds down: channel values 10, 10, 11 and 12 sum to 43 and give
            // 10.
            out[static_cast<std::size_t>(y) * outWidth + x] =
                Color32(static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                        static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n));
        }
    }
    return out;
}

// Bytes of a w x h RGBA8 texture, with its whole mip chain when it has one.
std::size_t TextureBytes(int width, int height, bool mipChain) {
    // A 4x2 texture with its chain counts 32 bytes, then 8 for 2x1 and 4 for 1x1, 44 in total.
    std::size_t bytes = 0;
    for (;;) {
        bytes += static_cast<std::size_t>(width) * height * 4;
        if (!mipChain || (width == 1 && height == 1)) return bytes;
        // The shorter side stays at 1 while the longer one keeps halving, so the loop reaches 1x1.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

// The GL side of a Mesh, owned by the mesh. The vertex array remembers both the mesh's own buffers
// and the device's instance buffer.
struct GlMesh : GpuResource {
    std::shared_ptr<const bool> alive;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::uint64_t version = 0;
    // Indexed by submesh number. The offset is in bytes because glDrawElementsInstanced takes it
    // that way.
    std::vector<std::pair<std::size_t, GLsizei>> submeshes;  // byte offset, index count
    ~GlMesh() override {
        // When the context is gone there is nothing left to delete, and a GL call would have no
        // context to act on.
        if (!*alive) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
};

// Blending leaves the framebuffer's alpha meaningless: a screenshot is opaque.
void MakeOpaque(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
}

// One submesh drawn once per model matrix; the matrices go through the shared instance buffer.
void DrawInstanced(GLuint instanceBuffer, const GlMesh& gpu, std::size_t offset, GLsizei count,
                   std::span<const Matrix4x4> models) {
    // Each mesh's vertex array already points its matrix attributes at this buffer, so replacing
    // the contents is enough and no attribute has to be set again.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Orphaning the buffer lets the driver keep drawing from the old data while we write the new.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size_bytes()), models.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(gpu.vao);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset),
                            static_cast<GLsizei>(models.size()));
    // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
}

void ApplySampling(const Texture2D& texture, float maxAnisotropy, bool softwareRasterizer) {
    const bool bilinear = texture.filterMode == FilterMode::Bilinear;
    // Trilinear filtering blends two mip levels per lookup. A software rasteriser pays for both, for a
    // difference the soft, tiled garden pictures barely show, so there it takes the nearer level.
    const GLint betweenLevels = softwareRasterizer && RenderTuning::nearestMipOnSoftware
                                    ? GL_LINEAR_MIPMAP_NEAREST
                                    : GL_LINEAR_MIPMAP_LINEAR;
    const GLint minFilter = texture.mipChain() ? (bilinear ? betweenLevels : GL_NEAREST_MIPMAP_NEAREST)
                                               : (bilinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (maxAnisotropy > 1)
        glTexParameterf(
            GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
            QualitySettings::MaxAnisotropy(texture.mipChain(), maxAnisotropy, softwareRasterizer));
}

}  // namespace

struct GlDevice::State {
    std::shared_ptr<const bool> alive;
    GLuint interfaceProgram = 0;
    std::unique_ptr<GlShadowMaps> shadowMaps;
    bool shadowMapsFailed = false;
    // Water surfaces: their program, made when the first one is drawn, and the view they are drawn in.
    std::unique_ptr<GlWater> water;
    bool waterFailed = false;
    ViewData view;
    std::unique_ptr<GlFrameCopy> frameCopy;  // the last frame kept for the end of the run
    float maxAnisotropy = 1;                 // 1: the driver has no anisotropic filtering
    bool softwareRasterizer = false;         // llvmpipe, softpipe: see QualitySettings::MaxAnisotropy
    GLuint instanceBuffer = 0;
    GLuint interfaceVao = 0, interfaceVertices = 0, interfaceIndices = 0;
    GLuint whiteTexture = 0;
    int frameWidth = 1, frameHeight = 1;
    bool cullingBackFaces = false;  // GL_CULL_FACE as last set by SetCulling
    struct SceneUniforms {
        GLint view, projection, tiling, mainTex, color, lit, additive, ambient, sunDirection, sunColor,
            pointCount, pointPosition, pointColor, pointRange, fogMode, fogColor, fog, cutoff, splat, control,
            splatLayer[4], splatST, shadowCount, shadowSoft, shadowMap, worldToShadow, shadowFar, shadowTexel,
            cameraPosition, cameraForward, shadowEnd, shadowLift;
    } u{};  // the scene program in use
    // The scene programs by SceneFeatures key, linked when first asked for: the general one of each
    // shader level (switches as uniforms) and one per kind of draw with its switches built in. A
    // program carries the view it last had its view uniforms for.
    struct SceneProgram {
        GLuint id = 0;  // 0: failed to link
        SceneUniforms u{};
        std::uint64_t viewSerial = 0;
        std::uint64_t pointSerial = 0;
    };
    std::unordered_map<unsigned, SceneProgram> scenePrograms;
    GLuint currentProgram = 0;       // the program last used, 0 after any other program of the device
    std::uint64_t viewSerial = 0;    // counts BeginView calls
    GLsync lastFrameDone = nullptr;  // passed once the device has drawn every pixel of the last frame
    std::uint32_t pointMask = ~0u;   // the view's point lights the next draws take (UsePointLights)
    std::uint64_t pointSerial = 0;   // counts changes of the view's point lights or of the mask
    int shadowCascade = RenderDevice::kShadowsPerPixel;  // of the next draws (UseShadowCascade)
    unsigned detail = kDefaultDetail;                    // of the current view
    // GPU memory of every uploaded texture; shared with the textures, which may outlive the device.
    std::shared_ptr<std::size_t> textureMemory = std::make_shared<std::size_t>(0);
    std::shared_ptr<std::size_t> mipmapMemory = std::make_shared<std::size_t>(0);
    GLint uScreen = -1, uInterfaceTexture = -1;

    SceneUniforms LookUpSceneUniforms(GLuint p) const {
        return {glGetUniformLocation(p, "uView"),
                glGetUniformLocation(p, "uProjection"),
                glGetUniformLocation(p, "uTiling"),
                glGetUniformLocation(p, "uMainTex"),
                glGetUniformLocation(p, "uColor"),
                glGetUniformLocation(p, "uLit"),
                glGetUniformLocation(p, "uAdditive"),
                glGetUniformLocation(p, "uAmbient"),
                glGetUniformLocation(p, "uSunDirection"),
                glGetUniformLocation(p, "uSunColor"),
                glGetUniformLocation(p, "uPointCount"),
                glGetUniformLocation(p, "uPointPosition"),
                glGetUniformLocation(p, "uPointColor"),
                glGetUniformLocation(p, "uPointRange"),
                glGetUniformLocation(p, "uFogMode"),
                glGetUniformLocation(p, "uFogColor"),
                glGetUniformLocation(p, "uFog"),
                glGetUniformLocation(p, "uCutoff"),
                glGetUniformLocation(p, "uSplat"),
                glGetUniformLocation(p, "uControl"),
                {glGetUniformLocation(p, "uSplat0"), glGetUniformLocation(p, "uSplat1"),
                 glGetUniformLocation(p, "uSplat2"), glGetUniformLocation(p, "uSplat3")},
                glGetUniformLocation(p, "uSplatST"),
                glGetUniformLocation(p, "uShadowCount"),
                glGetUniformLocation(p, "uShadowSoft"),
                glGetUniformLocation(p, "uShadowMap"),
                glGetUniformLocation(p, "uWorldToShadow"),
                glGetUniformLocation(p, "uShadowFar"),
                glGetUniformLocation(p, "uShadowTexel"),
                glGetUniformLocation(p, "uCameraPosition"),
                glGetUniformLocation(p, "uCameraForward"),
                glGetUniformLocation(p, "uShadowEnd"),
                glGetUniformLocation(p, "uShadowLift")};
    }

    // The scene program for `key`, linked on first use. A fixed variant that fails to link falls back
    // to its level's general program, and a level that fails to the default level's.
    SceneProgram& Program(unsigned key) {
        auto found = scenePrograms.find(key);
        if (found == scenePrograms.end()) {
            SceneProgram program;
            std::string error;
            program.id = LinkGlProgram(kSceneVertexShader, SceneFragmentSource(key).c_str(), "shader", error);
            if (program.id)
                program.u = LookUpSceneUniforms(program.id);
            else
                Log::Error("scene shader variant " + std::to_string(key) + ": " + error);
            found = scenePrograms.emplace(key, program).first;
        }
        if (found->second.id) return found->second;
        const unsigned general = key & SceneFeatures::kDetailMask;
        return key != general ? Program(general) : scenePrograms.at(kDefaultDetail);
    }

    // Makes the program for `key` current, with the current view's uniforms.
    void UseScene(unsigned key) {
        SceneProgram& program = Program(key);
        if (program.id != currentProgram) {
            glUseProgram(program.id);
            currentProgram = program.id;
        }
        u = program.u;
        if (program.viewSerial != viewSerial) {
            program.viewSerial = viewSerial;
            SetViewUniforms();
        }
        if (program.pointSerial != pointSerial) {
            program.pointSerial = pointSerial;
            SetPointLightUniforms();
        }
    }

    // The key of a draw of `kind` in the current view (the general program when fixed ones are off).
    unsigned KeyFor(ShaderKind kind, bool splat, float cutoff) const {
        using namespace SceneFeatures;
        if (!RenderTuning::fixedScenePrograms) return detail;
        const bool lit = LitKind(kind);
        const int cascades = shadowMaps ? std::clamp(view.shadowCascadeCount, 0, kMaxShadowCascades) : 0;
        const bool beyond = shadowCascade == RenderDevice::kShadowsBeyond;
        const unsigned shadows = !lit || cascades == 0 || beyond         ? 0
                                 : view.sunShadows == LightShadows::Soft ? 2
                                                                         : 1;
        const bool oneCascade = shadows != 0 && shadowCascade >= 0 && shadowCascade < cascades;
        const unsigned cascade = oneCascade ? static_cast<unsigned>(shadowCascade) + 1 : 0;
        const unsigned points = lit && PointLightsTaken() != 0 ? 1u : 0u;
        return detail | kFixed | (splat ? kSplat : 0) | (lit ? kLit : 0) |
               (kind == ShaderKind::Additive ? kAdditive : 0) | (cutoff > 0 ? kCutoff : 0) |
               (shadows << kShadowShift) | (static_cast<unsigned>(FogModeIndex()) << kFogShift) |
               (points ? kPoints : 0u) | (cascade << kCascadeShift);
    }

    int FogModeIndex() const {
        return !view.fog                              ? 0
               : view.fogMode == FogMode::Linear      ? 1
               : view.fogMode == FogMode::Exponential ? 2
                                                      : 3;
    }

    // The current view's camera, lights, fog and shadows, into the program in use.
    void SetViewUniforms() {
        glUniformMatrix4fv(u.view, 1, GL_FALSE, view.view.data());
        SetShadowUniforms(view);
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, view.projection.data());
        glUniform1i(u.mainTex, 0);
        glUniform1i(u.control, 1);
        for (int i = 0; i < 4; ++i)
            glUniform1i(u.splatLayer[i], 2 + i);
        glUniform3f(u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
        const Vector3 sun = view.hasSun ? view.sunDirection.normalized() : Vector3(0, -1, 0);
        const Color sunColor = view.hasSun ? view.sunColor : Color(0, 0, 0, 1);
        glUniform3f(u.sunDirection, sun.x, sun.y, sun.z);
        glUniform3f(u.sunColor, sunColor.r, sunColor.g, sunColor.b);
        glUniform1i(u.fogMode, FogModeIndex());
        glUniform3f(u.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
        glUniform3f(u.fog, view.fogDensity, view.fogStart, view.fogEnd);
    }

    // The view's point lights the next draws take: those of the mask at the richer levels, the view's
    // first (if in the mask) at the level that takes one, none at the lowest.
    std::uint32_t PointLightsTaken() const {
        const std::uint32_t inView = (1u << std::clamp(view.pointLightCount, 0, kMaxPointLights)) - 1;
        return detail == 0 ? 0u : detail == 1 ? pointMask & inView & 1u : pointMask & inView;
    }

    // The view's point lights in the mask, in the view's order, into the program in use. A pixel runs
    // the lighting of every light it is given (a software rasteriser all of them for every pixel), so
    // a draw gets only those that reach it; one a light cannot reach would add nothing.
    void SetPointLightUniforms() {
        const std::uint32_t mask = PointLightsTaken();
        std::array<float, 3 * kMaxPointLights> positions{}, colors{};
        std::array<float, kMaxPointLights> ranges{};
        int count = 0;
        for (int i = 0; i < kMaxPointLights; ++i) {
            if (!(mask & (1u << i))) continue;
            const PointLightData& light = view.pointLights[i];
            std::memcpy(&positions[static_cast<std::size_t>(3 * count)], &light.position, sizeof(float) * 3);
            colors[static_cast<std::size_t>(3 * count)] = light.color.r;
            colors[static_cast<std::size_t>(3 * count + 1)] = light.color.g;
            colors[static_cast<std::size_t>(3 * count + 2)] = light.color.b;
            ranges[static_cast<std::size_t>(count)] = light.range;
            ++count;
        }
        glUniform1i(u.pointCount, count);
        glUniform3fv(u.pointPosition, kMaxPointLights, positions.data());
        glUniform3fv(u.pointColor, kMaxPointLights, colors.data());
        glUniform1fv(u.pointRange, kMaxPointLights, ranges.data());
    }

    // Uploads the texture if it changed since the last upload and binds it to `unit`.
    void BindTexture(const Texture2D* texture, int unit = 0) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        if (!texture) {
            glBindTexture(GL_TEXTURE_2D, whiteTexture);
            return;
        }
        auto* gpu = dynamic_cast<GlTexture*>(texture->gpuResource());
        if (!gpu) {
            auto fresh = std::make_unique<GlTexture>();
            fresh->alive = alive;
            fresh->memory = textureMemory;
            fresh->mipmapMemory = mipmapMemory;
            glGenTextures(1, &fresh->id);
            gpu = fresh.get();
            texture->SetGpuResource(std::move(fresh));
        }
        glBindTexture(GL_TEXTURE_2D, gpu->id);
        // The texture limit applies to mipmapped pictures only: interface and font pictures keep
        // every pixel.
        const int limit = texture->mipChain() ? QualitySettings::masterTextureLimit : 0;
        if (gpu->version != texture->contentVersion() || gpu->limit != limit) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            bool sameSize =
                gpu->width == texture->width() && gpu->height == texture->height() && gpu->limit == limit;
            // A software rasteriser makes mip levels by drawing them, and its first draw that reads a
            // texture drawn into in the same frame, like any write over pixels a frame in flight may
            // read, waits until every pixel of the frame before is done. There a mipmapped picture's
            // new pixels go into a new texture, its levels made here.
            const bool levelsHere =
                softwareRasterizer && texture->mipChain() && RenderTuning::pictureLevelsOnCpuOnSoftware;
            if (levelsHere && gpu->width > 0) {
                GLuint replacement = 0;
                glGenTextures(1, &replacement);
                glBindTexture(GL_TEXTURE_2D, replacement);
                glDeleteTextures(1, &gpu->id);  // freed once the frames that read it are done
                gpu->id = replacement;
                sameSize = false;
            }
            // Dropping the top mip levels: the GPU only ever holds the smaller picture.
            int w = texture->width(), h = texture->height();
            std::vector<Color32> reduced;
            for (int level = 0; level < limit && (w > 1 || h > 1); ++level)
                reduced = HalvePicture(level == 0 ? texture->pixels32() : reduced, w, h, w, h);
            const void* data = reduced.empty() ? static_cast<const void*>(texture->pixels32().data())
                                               : static_cast<const void*>(reduced.data());
            // Our row 0 is the bottom row, which is where GL expects the first row too.
            if (sameSize)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            if (levelsHere) {
                std::vector<Color32> level(
                    static_cast<const Color32*>(data),
                    static_cast<const Color32*>(data) + static_cast<std::size_t>(w) * h);
                for (int index = 1, lw = w, lh = h; lw > 1 || lh > 1; ++index) {
                    level = HalvePicture(level, lw, lh, lw, lh);
                    glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 level.data());
                }
            } else if (texture->mipChain() && (texture->mipmapsRequested() || !sameSize)) {
                glGenerateMipmap(GL_TEXTURE_2D);
            }
            gpu->version = texture->contentVersion();
            gpu->width = texture->width();
            gpu->height = texture->height();
            gpu->limit = limit;
            *textureMemory -= gpu->bytes;
            if (gpu->mipmapped) *mipmapMemory -= gpu->bytes;
            gpu->bytes = TextureBytes(w, h, texture->mipChain());
            gpu->mipmapped = texture->mipChain();
            *textureMemory += gpu->bytes;
            if (gpu->mipmapped) *mipmapMemory += gpu->bytes;
        }
        // Cheap, and filterMode/wrapMode may change without Apply().
        ApplySampling(*texture, maxAnisotropy, softwareRasterizer);
    }

    // Returns the mesh's GL buffers, creating them on first use and refilling them when the
    // content version differs. The mesh owns the result, so the reference lasts only as long as
    // the mesh keeps that resource.
    GlMesh& Upload(const Mesh& mesh) {
        auto* gpu = dynamic_cast<GlMesh*>(mesh.gpuResource());
        if (!gpu) {
            auto fresh = std::make_unique<GlMesh>();
            fresh->alive = alive;
            glGenVertexArrays(1, &fresh->vao);
            glGenBuffers(1, &fresh->vertexBuffer);
            glGenBuffers(1, &fresh->indexBuffer);
            // The layout is recorded once per mesh; later refills keep the same buffer names, so
            // it stays valid.
            SetUpMeshLayout(*fresh);
            gpu = fresh.get();
            mesh.SetGpuResource(std::move(fresh));
        }
        if (gpu->version != mesh.contentVersion()) {
            FillMeshBuffers(mesh, *gpu);
            gpu->version = mesh.contentVersion();
        }
        return *gpu;
    }

    // Records the vertex format in the mesh's vertex array. glVertexAttribPointer captures the
    // array buffer bound at that moment, which is why the instance buffer is bound partway
    // through. instanceBuffer must already exist.
    void SetUpMeshLayout(GlMesh& gpu) {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        glEnableVertexAttribArray(3);
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        // Model matrices come from the device's one instance stream, a column per location.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // A mat4 attribute takes four locations; its columns start at bytes 0, 16, 32 and 48 of
        // each matrix.
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(4 + column);
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  reinterpret_cast<void*>(sizeof(float) * 4 * column));
            // A divisor of 1 advances the matrix once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + column, 1);
        }
        // The index buffer binding is part of the vertex array, so it has to be made before the
        // unbind below; DrawInstanced then needs no bind of its own.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        glBindVertexArray(0);
    }

    // Packs the mesh's separate streams into one vertex buffer and joins the triangles of its
    // submeshes into one index buffer.
    static void FillMeshBuffers(const Mesh& mesh, GlMesh& gpu) {
        const std::size_t n = mesh.vertices().size();
        std::vector<PackedVertex> packed(n);
        for (std::size_t i = 0; i < n; ++i) {
            PackedVertex& v = packed[i];
            const Vector3& p = mesh.vertices()[i];
            // An empty stream gets a default: normal up, UV (0, 0), white. A stream that is not
            // empty is read at each vertex index, so it must be as long as the vertices.
            const Vector3 normal = mesh.normals().empty() ? Vector3::up() : mesh.normals()[i];
            const Vector2 uv = mesh.uv().empty() ? Vector2(0, 0) : mesh.uv()[i];
            const Color32 c = mesh.colors32().empty() ? Color32(255, 255, 255, 255) : mesh.colors32()[i];
            v = PackedVertex{
                {p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        std::vector<std::uint32_t> indices;
        // Rebuilt on each fill, so entries of submeshes that no longer exist do not linger.
        gpu.submeshes.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& tris = mesh.GetTriangles(s);
            // The offset is taken before the indices are appended: after a first submesh of 6
            // indices, the second starts at byte 24.
            gpu.submeshes.emplace_back(indices.size() * sizeof(std::uint32_t),
                                       static_cast<GLsizei>(tris.size()));
            indices.insert(indices.end(), tris.begin(), tris.end());
        }
        const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                     packed.data(), usage);
        // No bind for the index buffer is needed, because binding the vertex array above brought
        // it along. Without that array bound, this call would hit another buffer.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), usage);
        glBindVertexArray(0);
    }

    // The control map on unit 1 and four layers on units 2..5 (a missing layer samples white).
    void BindSplat(const Material& material) {
        BindTexture(material.GetTexture("_Control").get(), 1);
        // Four vec4 values in a row, one per layer: scale in the first two floats, offset in the
        // last two.
        std::array<float, 16> st{};
        for (int i = 0; i < 4; ++i) {
            const std::string index = std::to_string(i);
            BindTexture(material.GetTexture("_Splat" + index).get(), 2 + i);
            const std::string stName = "_SplatST" + index;
            // Without an entry the layer covers the terrain once, with scale 1 and offset 0.
            const Color c = material.HasColor(stName) ? material.GetColor(stName) : Color(1, 1, 0, 0);
            st[4 * i] = c.r;
            st[4 * i + 1] = c.g;
            st[4 * i + 2] = c.b;
            st[4 * i + 3] = c.a;
        }
        glUniform4fv(u.splatST, 4, st.data());
        // BindTexture leaves unit 5 active after the last layer; later code expects unit 0.
        glActiveTexture(GL_TEXTURE0);
    }

    void SetShadowUniforms(const ViewData& view) {
        const int count = shadowMaps ? std::clamp(view.shadowCascadeCount, 0, kMaxShadowCascades) : 0;
        glUniform1i(u.shadowCount, count);
        glUniform1i(u.shadowMap, kShadowUnit);
        glUniform3f(u.cameraPosition, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
        glUniform3f(u.cameraForward, view.cameraForward.x, view.cameraForward.y, view.cameraForward.z);
        if (count == 0) return;
        std::array<float, 16 * kMaxShadowCascades> matrices{};
        std::array<float, 4> far{}, texel{};
        for (int i = 0; i < count; ++i) {
            std::memcpy(&matrices[16 * i], view.shadowCascades[i].worldToShadow.data(), sizeof(float) * 16);
            far[i] = view.shadowCascades[i].farDistance;
            texel[i] = view.shadowCascades[i].worldTexel;
        }
        glUniformMatrix4fv(u.worldToShadow, kMaxShadowCascades, GL_FALSE, matrices.data());
        glUniform1fv(u.shadowFar, kMaxShadowCascades, far.data());
        glUniform1fv(u.shadowTexel, kMaxShadowCascades, texel.data());
        glUniform1f(u.shadowEnd, far[static_cast<std::size_t>(count - 1)]);
        const bool soft = view.sunShadows == LightShadows::Soft;
        glUniform1i(u.shadowSoft, soft);
        shadowMaps->Bind(kShadowUnit, soft, view.shadowMapSet);
    }

    // Back-face culling on or off, touching GL only when it changes.
    void SetCulling(bool cull) {
        if (cull == cullingBackFaces) return;
        cullingBackFaces = cull;
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }

    // Sets blending and depth writing for one kind of material. Each case sets both, because the
    // state left by the previous draw carries over.
    void SetBlend(ShaderKind kind) {
        switch (kind) {
            case ShaderKind::Transparent:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Depth is still tested but not written, so a see-through surface does not hide
                // what is drawn behind it later.
                glDepthMask(GL_FALSE);
                break;
            case ShaderKind::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);  // the shader already weighs by alpha
                glDepthMask(GL_FALSE);
                break;
            default:
                // Without this reset, a solid mesh drawn after a transparent one would blend and
                // leave no depth.
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
        }
    }
};

std::unique_ptr<GlDevice> GlDevice::Create(std::shared_ptr<const bool> contextAlive, std::string& error) {
    if (!contextAlive || !*contextAlive) {
        error = "no GL context";
        return nullptr;
    }
    const int version = epoxy_gl_version();
    if (version < 33) {
        error = "OpenGL 3.3 core is needed, the context offers " + std::to_string(version / 10) + "." +
                std::to_string(version % 10);
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->alive = std::move(contextAlive);
    // The default level's general program must link: every other one falls back to it.
    const GLuint general =
        LinkGlProgram(kSceneVertexShader, SceneFragmentSource(kDefaultDetail).c_str(), "shader", error);
    s->interfaceProgram =
        general ? LinkGlProgram(kInterfaceVertexShader, kInterfaceFragmentShader, "shader", error) : 0;
    if (!s->interfaceProgram) {
        if (general) glDeleteProgram(general);
        return nullptr;
    }
    s->scenePrograms[kDefaultDetail] = {general, s->LookUpSceneUniforms(general), 0};
    s->uScreen = glGetUniformLocation(s->interfaceProgram, "uScreen");
    s->uInterfaceTexture = glGetUniformLocation(s->interfaceProgram, "uTexture");

    glGenBuffers(1, &s->instanceBuffer);

    glGenVertexArrays(1, &s->interfaceVao);
    glGenBuffers(1, &s->interfaceVertices);
    glGenBuffers(1, &s->interfaceIndices);
    glBindVertexArray(s->interfaceVao);
    glBindBuffer(GL_ARRAY_BUFFER, s->interfaceVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->interfaceIndices);
    glBindVertexArray(0);

    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat most = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        s->maxAnisotropy = std::max(1.0f, most);
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    s->softwareRasterizer =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "swrast"));

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, s->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Log::Info(std::string("render device: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return std::unique_ptr<GlDevice>(new GlDevice(std::move(s)));
}

GlDevice::GlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

GlDevice::~GlDevice() {
    if (!*state_->alive) return;
    state_->shadowMaps.reset();
    for (const auto& [key, program] : state_->scenePrograms)
        if (program.id) glDeleteProgram(program.id);
    glDeleteProgram(state_->interfaceProgram);
    glDeleteBuffers(1, &state_->instanceBuffer);
    glDeleteVertexArrays(1, &state_->interfaceVao);
    glDeleteBuffers(1, &state_->interfaceVertices);
    glDeleteBuffers(1, &state_->interfaceIndices);
    glDeleteTextures(1, &state_->whiteTexture);
    if (state_->lastFrameDone) glDeleteSync(state_->lastFrameDone);
}

void GlDevice::BeginFrame(int width, int height) {
    State& s = *state_;
    if (s.softwareRasterizer && RenderTuning::oneFrameAheadOnSoftware) {
        // A software rasteriser draws a frame's pixels while the next frame is being made. Left to
        // run ahead, the frames queue up until something must wait for all of them at once (a frame
        // of 40 ms among ones of 7); made to wait for the frame before the last, every frame overlaps
        // the one before it and none waits for more than that.
        if (s.lastFrameDone) {
            glClientWaitSync(s.lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            glDeleteSync(s.lastFrameDone);
        }
        s.lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    state_->frameWidth = std::max(1, width);
    state_->frameHeight = std::max(1, height);
    glViewport(0, 0, state_->frameWidth, state_->frameHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::BeginView(const ViewData& view) {
    State& s = *state_;
    s.view = view;  // water surfaces read the camera, lights and fog from it
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);  // a clear must stay inside a camera's own viewport
    glDepthMask(GL_TRUE);
    if (view.clear == CameraClearFlags::SolidColor) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    s.cullingBackFaces = false;
    glFrontFace(GL_CW);  // clockwise triangles face the viewer in our left-handed world
    glCullFace(GL_BACK);

    s.detail = static_cast<unsigned>(DetailFor(QualitySettings::globalMaximumLOD));
    ++s.viewSerial;  // every program takes this view's uniforms when it is next used
    s.pointMask = ~0u;
    ++s.pointSerial;
    s.shadowCascade = kShadowsPerPixel;
}

void GlDevice::UseShadowCascade(int cascade) {
    state_->shadowCascade = cascade;
}

void GlDevice::UsePointLights(std::uint32_t mask) {
    State& s = *state_;
    if (mask == s.pointMask) return;
    s.pointMask = mask;
    ++s.pointSerial;
}

void GlDevice::DrawMesh(const Mesh& mesh, int submesh, const Material& material,
                        std::span<const Matrix4x4> models) {
    State& s = *state_;
    if (models.empty() || submesh < 0 || submesh >= mesh.subMeshCount()) return;
    GlMesh& gpu = s.Upload(mesh);
    const auto [offset, count] = gpu.submeshes[static_cast<std::size_t>(submesh)];
    if (count == 0) return;

    const ShaderKind kind = material.shader();
    if (kind == ShaderKind::Water) {
        DrawWater(mesh, submesh, material, models);
        return;
    }
    const bool splat = kind == ShaderKind::Terrain && material.HasTexture("_Control");
    const float cutoff = material.GetFloat("_Cutoff");
    s.UseScene(s.KeyFor(kind, splat, cutoff));
    const bool additive = kind == ShaderKind::Additive;
    const Color tint = additive ? material.GetColor("_TintColor") : material.color();
    glUniform4f(s.u.color, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(s.u.lit, LitKind(kind));
    glUniform1i(s.u.additive, additive);
    const float tiling = kind == ShaderKind::Terrain ? material.GetFloat("_Tiling") : 0.0f;
    glUniform1f(s.u.tiling, tiling > 0 ? tiling : 1.0f);
    glUniform1f(s.u.cutoff, cutoff);
    glUniform1f(s.u.shadowLift, material.GetFloat("_ShadowLift"));
    s.SetBlend(kind);
    s.SetCulling(CullsBackFaces(material, models));
    glUniform1i(s.u.splat, splat);
    if (splat) s.BindSplat(material);
    s.BindTexture(material.mainTexture().get());

    DrawInstanced(s.instanceBuffer, gpu, offset, count, models);
}

void GlDevice::DrawWater(const Mesh& mesh, int submesh, const Material& material,
                         std::span<const Matrix4x4> models) {
    State& s = *state_;
    if (!s.water && !s.waterFailed) {
        std::string error;
        s.water = GlWater::Create(s.alive, error);
        if (!s.water) {
            s.waterFailed = true;
            Log::Error("water is drawn as a plain transparent surface: " + error);
        }
    }
    GlMesh& gpu = s.Upload(mesh);
    const auto [offset, count] = gpu.submeshes[static_cast<std::size_t>(submesh)];
    if (count == 0) return;
    s.SetBlend(ShaderKind::Transparent);
    s.SetCulling(false);
    if (s.water) {
        s.water->Use(s.view, material, static_cast<float>(Time::time));
        s.BindTexture(material.GetTexture("_DepthMap").get(), GlWater::kDepthUnit);
    } else {
        s.UseScene(s.detail);  // the general program: the one a plain transparent surface fits
        const Color c = material.color();
        glUniform4f(s.u.color, c.r, c.g, c.b, c.a);
        glUniform1i(s.u.lit, 1);
        glUniform1i(s.u.additive, 0);
        glUniform1f(s.u.tiling, 1.0f);
        glUniform1f(s.u.cutoff, 0.0f);
        glUniform1f(s.u.shadowLift, 0.0f);
        glUniform1i(s.u.splat, 0);
        s.BindTexture(nullptr);
    }
    DrawInstanced(s.instanceBuffer, gpu, offset, count, models);
    if (s.water) s.currentProgram = 0;  // the water's own program is in use now
}

bool GlDevice::IsSoftwareRasterizer() const {
    return state_->softwareRasterizer;
}

int GlDevice::ShadowMapSize() const {
    State& s = *state_;
    if (!s.shadowMaps && !s.shadowMapsFailed) {
        std::string error;
        // A software rasteriser gets a second set: a view can read maps whose pixels are done.
        s.shadowMaps = GlShadowMaps::Create(s.alive, s.softwareRasterizer ? 2 : 1, error);
        if (!s.shadowMaps) {
            s.shadowMapsFailed = true;
            Log::Warning("no sun shadows: " + error);
        }
    }
    return s.shadowMaps ? GlShadowMaps::kSize : 0;
}

bool GlDevice::BeginShadowCascade(int cascade, const Matrix4x4& worldToShadow) {
    if (!state_->shadowMaps || cascade < 0 || cascade >= GlShadowMaps::kLayers) return false;
    state_->shadowMaps->Begin(cascade, worldToShadow);
    state_->currentProgram = 0;        // the maps use programs of their own
    state_->cullingBackFaces = false;  // the maps draw both sides
    return true;
}

int GlDevice::ShadowMapSets() const {
    return ShadowMapSize() > 0 ? state_->shadowMaps->sets() : 1;
}

void GlDevice::DrawShadowMapsInto(int set) {
    if (state_->shadowMaps) state_->shadowMaps->DrawInto(set);
}

bool GlDevice::ShadowMapSetDone(int set) {
    return !state_->shadowMaps || state_->shadowMaps->Done(set);
}

void GlDevice::DrawShadowCaster(const Mesh& mesh, int submesh, const Material& material,
                                std::span<const Matrix4x4> models) {
    State& s = *state_;
    if (!s.shadowMaps || models.empty() || submesh < 0 || submesh >= mesh.subMeshCount()) return;
    const ShaderKind kind = material.shader();
    if (kind == ShaderKind::Additive || kind == ShaderKind::Transparent || kind == ShaderKind::Water) return;
    GlMesh& gpu = s.Upload(mesh);
    const auto [offset, count] = gpu.submeshes[static_cast<std::size_t>(submesh)];
    if (count == 0) return;
    const float cutoff = material.GetFloat("_Cutoff");
    s.shadowMaps->UseCasterProgram(cutoff, RenderTuning::bareSolidCasters);
    if (cutoff > 0) s.BindTexture(material.mainTexture().get());
    DrawInstanced(s.instanceBuffer, gpu, offset, count, models);
}

void GlDevice::EndShadows() {
    if (state_->shadowMaps) state_->shadowMaps->End();
}

// Sums the bytes of textures uploaded by BindTexture and not yet destroyed, mip chains included.
// The white texture and the shadow maps are not counted.
std::size_t GlDevice::TextureMemory(bool mipmappedOnly) const {
    return mipmappedOnly ? *state_->mipmapMemory : *state_->textureMemory;
}

void GlDevice::DrawInterface(const DrawList2D& list, int width, int height) {
    State& s = *state_;
    if (list.empty()) return;
    glViewport(0, 0, s.frameWidth, s.frameHeight);
    s.SetCulling(false);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.interfaceProgram);
    s.currentProgram = 0;
    glUniform2f(s.uScreen, static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    glUniform1i(s.uInterfaceTexture, 0);

    glBindVertexArray(s.interfaceVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.interfaceVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    // Interface pixels scale to the frame when the drawable differs from the layout size (HiDPI).
    const float sx = static_cast<float>(s.frameWidth) / std::max(1, width);
    const float sy = static_cast<float>(s.frameHeight) / std::max(1, height);
    for (const DrawCommand2D& command : list.commands()) {
        if (command.indexCount == 0) continue;
        if (command.clip.width >= 0) {
            // Clip rects are top-left based; GL scissors count from the bottom.
            glEnable(GL_SCISSOR_TEST);
            const int x = static_cast<int>(command.clip.x * sx);
            const int w = static_cast<int>(command.clip.width * sx);
            const int h = static_cast<int>(std::max(0.0f, command.clip.height) * sy);
            const int y =
                s.frameHeight - static_cast<int>((command.clip.y + std::max(0.0f, command.clip.height)) * sy);
            glScissor(x, y, std::max(0, w), std::max(0, h));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        s.BindTexture(command.texture.get());
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(command.firstIndex) * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

bool GlDevice::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    width = state_->frameWidth;
    height = state_->frameHeight;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    while (glGetError() != GL_NO_ERROR) {
    }  // only the read-back's own error counts
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    MakeOpaque(rgba);
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::KeepFrame() {
    State& s = *state_;
    if (!s.frameCopy) s.frameCopy = std::make_unique<GlFrameCopy>(s.alive);
    return s.frameCopy->Keep(s.frameWidth, s.frameHeight);
}

bool GlDevice::ReadKeptFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (!state_->frameCopy || !state_->frameCopy->Read(width, height, rgba)) return false;
    MakeOpaque(rgba);
    return true;
}

}  // namespace eng
