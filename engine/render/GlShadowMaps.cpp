// GlShadowMaps: the depth texture array, its framebuffer and the casters' depth programs.
#include "engine/render/GlShadowMaps.h"

#include "engine/render/GlProgram.h"

namespace eng {
namespace {

// Solid casters store their depth and nothing else: no picture coordinates, no lookup, no discard,
// so a software rasteriser's fragment work is the depth test and write alone.
const char* const kSolidVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uWorldToShadow;
void main() {
    vec4 p = uWorldToShadow * (aModel * vec4(aPosition, 1.0));
    // The light matrix ends in 0..1 map coordinates; the rasteriser wants -1..1.
    gl_Position = vec4(p.xyz * 2.0 - 1.0, 1.0);
}
)";

// An empty body is enough: the rasteriser's own depth is what gets tested and stored.
const char* const kSolidFragmentShader = R"(#version 330 core
void main() {}
)";

// Places a caster as the solid shader does and also passes on the scaled picture coordinates for
// the alpha test. A map coordinate of 0.25 becomes -0.5 in clip space, and 0.5 becomes 0.
const char* const kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;
uniform mat4 uWorldToShadow;
uniform float uTiling;
out vec2 vUv;
void main() {
    vec4 p = uWorldToShadow * (aModel * vec4(aPosition, 1.0));
    vUv = aUv * uTiling;
    // The light matrix ends in 0..1 map coordinates; the rasteriser wants -1..1.
    gl_Position = vec4(p.xyz * 2.0 - 1.0, 1.0);
}
)";

// Cut-out pictures (leaves, plant billboards) cast the shape of their picture, not of their quad.
const char* const kDepthFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uMainTex;
uniform float uCutoff;
void main() {
    if (uCutoff > 0.0 && texture(uMainTex, vUv).a < uCutoff) discard;
}
)";

}  // namespace

// Builds everything into an object that is already owned, so each early return lets the destructor
// release the part that was made. The liveness flag is stored first because the destructor does
// nothing without it.
std::unique_ptr<GlShadowMaps> GlShadowMaps::Create(std::shared_ptr<const bool> contextAlive, int sets,
                                                   std::string& error) {
    std::unique_ptr<GlShadowMaps> maps(new GlShadowMaps());
    maps->alive_ = std::move(contextAlive);
    // Two or more requested sets give kMaxSets, anything lower gives one: 0 and 1 both end as 1.
    maps->sets_ = sets < 2 ? 1 : kMaxSets;
    maps->cutoutProgram_ = LinkGlProgram(kDepthVertexShader, kDepthFragmentShader, "shadow shader", error);
    if (!maps->cutoutProgram_) return nullptr;
    maps->solidProgram_ =
        LinkGlProgram(kSolidVertexShader, kSolidFragmentShader, "solid caster shadow shader", error);
    if (!maps->solidProgram_) return nullptr;
    maps->uWorldToShadow_ = glGetUniformLocation(maps->cutoutProgram_, "uWorldToShadow");
    maps->uCutoff_ = glGetUniformLocation(maps->cutoutProgram_, "uCutoff");
    maps->uTiling_ = glGetUniformLocation(maps->cutoutProgram_, "uTiling");
    maps->uMainTex_ = glGetUniformLocation(maps->cutoutProgram_, "uMainTex");
    maps->uSolidWorldToShadow_ = glGetUniformLocation(maps->solidProgram_, "uWorldToShadow");

    glGenTextures(maps->sets_, maps->textures_);
    for (int set = 0; set < maps->sets_; ++set) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, maps->textures_[set]);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, kSize, kSize, kLayers, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A shadow sampler then returns the result of "reference <= stored depth" instead of the
        // depth itself.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &maps->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, maps->framebuffer_);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, maps->textures_[0], 0, 0);
    // There is no colour attachment, so colour drawing and reading are turned off; in GL 3.3 the
    // framebuffer would otherwise count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
        return nullptr;  // the destructor frees what was made
    }
    return maps;
}

GlShadowMaps::~GlShadowMaps() {
    if (!alive_ || !*alive_) return;
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(sets_, textures_);
    for (GLsync fence : written_)
        if (fence) glDeleteSync(fence);
    if (cutoutProgram_) glDeleteProgram(cutoutProgram_);
    if (solidProgram_) glDeleteProgram(solidProgram_);
}

// Chooses the set that later Begin calls draw into; the current set or one out of range changes
// nothing. End must run before into_ changes, because it files its fence under the old index.
void GlShadowMaps::DrawInto(int set) {
    if (set == into_ || set < 0 || set >= sets_) return;
    End();  // a fence after what went into the other set
    into_ = set;
}

// Starts one layer: clears its depth and loads the light matrix. It may be called for several
// layers before a single End. The caller's framebuffer and viewport are saved only on the first
// call, since a later one would save the shadow map's own.
void GlShadowMaps::Begin(int layer, const Matrix4x4& worldToShadow) {
    if (!drawing_) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, previousViewport_);
        drawing_ = true;
    }
    wrote_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // One framebuffer serves all layers and sets by swapping its depth attachment.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, textures_[into_], 0, layer);
    glViewport(0, 0, kSize, kSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // petals and wings are single quads seen from both sides
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depth back by the surface's slope: lit faces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Uniforms belong to their program, so both get the matrix here and UseCasterProgram can
    // switch between them without setting it again.
    glUseProgram(cutoutProgram_);
    glUniformMatrix4fv(uWorldToShadow_, 1, GL_FALSE, worldToShadow.data());
    glUniform1i(uMainTex_, 0);
    glUniform1f(uTiling_, 1.0f);
    glUseProgram(solidProgram_);
    glUniformMatrix4fv(uSolidWorldToShadow_, 1, GL_FALSE, worldToShadow.data());
    current_ = solidProgram_;
}

void GlShadowMaps::UseCasterProgram(float cutoff, bool bareForSolid) {
    const GLuint wanted = cutoff > 0 || !bareForSolid ? cutoutProgram_ : solidProgram_;
    if (wanted != current_) {
        glUseProgram(wanted);
        current_ = wanted;
    }
    // Set on each call, even without a switch, since two cut-out casters in a row may have
    // different cutoffs.
    if (wanted == cutoutProgram_) glUniform1f(uCutoff_, cutoff);
}

// Gives back the saved framebuffer and viewport; without a Begin before it, it does nothing, so an
// extra call is harmless.
void GlShadowMaps::End() {
    if (!drawing_) return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    drawing_ = false;
    // Fences matter only when sets alternate. The new fence replaces the set's older one, so Done
    // answers for the latest drawing.
    if (sets_ > 1 && wrote_) {
        if (written_[into_]) glDeleteSync(written_[into_]);
        written_[into_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    wrote_ = false;
}

// Asks whether the GPU has finished a set, without blocking: the zero timeout makes the wait a
// poll. A set with drawing not yet closed by End is not done, as its fence does not exist yet.
bool GlShadowMaps::Done(int set) {
    if (set < 0 || set >= sets_) return false;
    if (set == into_ && wrote_) return false;  // still being drawn into
    GLsync& fence = written_[set];
    // No fence means that nothing is pending: none was placed, or an earlier call saw it complete.
    if (!fence) return true;
    const GLenum state = glClientWaitSync(fence, 0, 0);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return false;
    // Dropping the signalled fence lets later calls return true without asking GL again.
    glDeleteSync(fence);
    fence = nullptr;
    return true;
}

// Binds a set for sampling on the given unit, falling back to set 0 when the index is out of
// range, and leaves unit 0 active.
void GlShadowMaps::Bind(int unit, bool soft, int set) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_[set >= 0 && set < sets_ ? set : 0]);
    // Filtered comparisons blend the four nearest results: with a few taps that is the soft edge.
    const GLint filter = soft ? GL_LINEAR : GL_NEAREST;
    // The filter is stored in the texture, so it holds until the next Bind of the same set.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng
