/*
 * Builds GLSL programs from bodies without a version line and sets their uniforms by name. Build
 * puts the prelude and the defines before both bodies, compiles, links, and hands back an owner of
 * the program, or null after logging the error. Uniform locations are looked up on first use and
 * cached per program. A current context is needed throughout, and Use must come before Set.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Debug.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the ending zero and is 0 when there is no log. At least one
    // zeroed char keeps the result a valid empty string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, which GL does not use as a shader name, after logging the stage and the
// compiler's message.
GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    Debug::LogError("Shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                    " does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::string GlProgram::Prelude() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    // ES gives fragment shaders no default precision for floats, nor any stage one for shadow
    // samplers, so bodies using them would not compile without these lines.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const std::string& vertexBody,
                                            const std::string& fragmentBody, const std::string& defines) {
    // The version line has to come first. The newline ends a defines block that lacks one, and
    // #line makes the line numbers in error logs count from the body.
    std::string head = Prelude() + defines + "\n#line 1\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + vertexBody, name);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, head + fragmentBody, name) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it together with the program, so both link
    // outcomes need no more clean-up of shaders.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Debug::LogError("Shader " + name + " does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() {
    // The id is 0 after Abandon, when there is no GL object left to delete.
    if (id_) glDeleteProgram(id_);
}

GLint GlProgram::Location(const char* uniform) const {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, uniform);
    // A missing uniform is cached as -1 too, so GL is asked once per name.
    locations_.emplace(uniform, loc);
    return loc;
}

// Like its overloads, writes to the program in use, not necessarily this one. GL ignores location
// -1, so setting a uniform that a variant compiled out does nothing.
void GlProgram::Set(const char* u, int v) const { glUniform1i(Location(u), v); }
void GlProgram::Set(const char* u, float v) const { glUniform1f(Location(u), v); }
void GlProgram::Set(const char* u, const glm::ivec2& v) const { glUniform2iv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::vec2& v) const { glUniform2fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::vec3& v) const { glUniform3fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::vec4& v) const { glUniform4fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::mat3& m) const {
    // No transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* u, const glm::mat4& m) const {
    glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
