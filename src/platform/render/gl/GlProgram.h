#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/render/gl/GlHeaders.h"

namespace engine {

// A linked shader program and what its uniforms are. Uniforms whose names start with "_" are
// shader parameters, filled from the material, the globals or a default; those starting with "u_"
// are set by the renderer itself. Samplers get a fixed texture unit each at link time.
class GlProgram {
public:
    struct Param {
        int propertyId;
        GLint location;
        GLenum type;
        int unit;  // samplers only
        std::string name;
        // What the parameter reads when neither the material nor a global sets it.
        float defaultFloat;
        glm::vec4 defaultVector;
        bool flatNormalTexture;
    };

    // False with the compiler's message when a stage does not compile or the program does not link.
    // `defines` ("#define X 1" lines) go right after each stage's #version line.
    bool Build(const std::string& name, const char* vertex, const char* fragment, std::string& error,
               const std::string& defines = {});
    ~GlProgram();

    GLuint id() const { return _program; }
    const std::string& name() const { return _name; }
    const std::vector<Param>& params() const { return _params; }
    // -1 when the program does not use it.
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    int samplerCount() const { return _units; }

    // What was last sent, so an unchanged material costs nothing.
    std::uint64_t lastMaterial = 0;
    std::uint64_t lastMaterialVersion = 0;
    std::uint64_t lastGlobals = 0;
    std::uint64_t lastPass = 0;

private:
    GLuint _program = 0;
    std::string _name;
    std::vector<Param> _params;
    int _units = 0;
};

}  // namespace engine
