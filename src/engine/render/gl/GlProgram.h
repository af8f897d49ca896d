#pragma once
// A linked GLSL program built from one source for both desktop GL 3.3 core and GL ES 3.0:
// the version line and the ES precision lines are added here, by the kind of the current
// context, so shader sources never carry them.
#include <memory>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class GlProgram {
public:
    // Compiles and links; nullptr (with the compiler's log in the debug log) when it fails.
    // `defines` is a block of "#define ..." lines placed after the version line.
    static std::unique_ptr<GlProgram> Build(const std::string& name, const std::string& vertexBody,
                                            const std::string& fragmentBody, const std::string& defines = "");
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The "#version ..." line (and ES precision lines) for the current context.
    static std::string Prelude();

    GLuint id() const { return id_; }
    // Forgets the GL name without deleting it (its context is gone or not current).
    void Abandon() { id_ = 0; }
    void Use() const { glUseProgram(id_); }
    // -1 when the program has no such uniform (the compiler may drop unused ones).
    GLint Location(const char* uniform) const;

    void Set(const char* uniform, int v) const;
    void Set(const char* uniform, float v) const;
    void Set(const char* uniform, const glm::ivec2& v) const;
    void Set(const char* uniform, const glm::vec2& v) const;
    void Set(const char* uniform, const glm::vec3& v) const;
    void Set(const char* uniform, const glm::vec4& v) const;
    void Set(const char* uniform, const glm::mat3& m) const;
    void Set(const char* uniform, const glm::mat4& m) const;

private:
    explicit GlProgram(GLuint id) : id_(id) {}
    GLuint id_ = 0;
    mutable std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
