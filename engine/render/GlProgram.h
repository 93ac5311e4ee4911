// GlProgram: compiling and linking one vertex + fragment program, shared by GlDevice and
// GlShadowMaps so both report driver errors the same way. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace eng {

// The linked program, or 0 with `error` set to "<what> compile failed: <log>" or "<what> link
// failed: <log>"; the shader objects are always released, the program keeps what it needs.
GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                     std::string& error);

}  // namespace eng
