// GlProgram: see GlProgram.h.
#include "engine/render/GlProgram.h"

namespace eng {
namespace {

// Builds a GL program in two steps: each stage is compiled on its own, then both are linked. A
// failed step writes the driver's log into `error`, deletes the objects made so far and yields 0,
// a name GL never gives to a program or shader. On success `error` is left untouched, so callers
// have to test the returned name instead.
GLuint CompileStage(GLenum kind, const char* source, const char* what, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(what) + " compile failed: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                     std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, what, error);
    // A failed vertex stage skips the fragment compile, so `error` keeps the first message.
    const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, what, error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only flagged for deletion; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string(what) + " link failed: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace eng
