/*
 * Turns a vertex and a fragment source into a linked GL program and records what is needed to feed
 * it. Build splices in the defines, compiles both stages, links them, then walks the active
 * uniforms once, giving samplers their texture units and listing the material parameters with
 * their defaults. A stage or link that fails leaves its message in the error string and returns
 * false before that list is filled.
 */
#include "platform/render/gl/GlProgram.h"

#include "platform/render/Shader.h"
#include "platform/render/gl/Shaders.h"

namespace engine {
namespace {

std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    if (defines.empty()) return s;
    // GLSL wants #version ahead of all other code, so the defines go in after the first line
    // break; a source without one comes back unchanged.
    const std::size_t eol = s.find('\n');
    return eol == std::string::npos ? s : s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D; }

}  // namespace

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GlProgram::Build(const std::string& name, const char* vertex, const char* fragment, std::string& error,
                      const std::string& defines) {
    _name = name;
    const std::string vsSource = WithDefines(vertex, defines), fsSource = WithDefines(fragment, defines);
    GLuint vs = Compile(GL_VERTEX_SHADER, vsSource.c_str(), error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fsSource.c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // The shaders are still attached, so this only marks them; GL frees them when the program
    // goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }

    // glUniform1i below writes to the program in use, so this one must be current before the loop.
    glUseProgram(_program);
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[256] = {};
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string uname(buf, static_cast<std::size_t>(len));
        // Arrays are listed by their first element: "_Foo[0]" is kept as "_Foo".
        if (uname.size() > 3 && uname.compare(uname.size() - 3, 3, "[0]") == 0)
            uname.resize(uname.size() - 3);
        const GLint location = glGetUniformLocation(_program, uname.c_str());
        int unit = -1;
        if (IsSampler(type)) {
            // Units count up from 0 in the order the samplers are listed. The value stays with the
            // program, so once is enough.
            unit = _units++;
            glUniform1i(location, unit);
        }
        if (!uname.empty() && uname[0] == '_')
            _params.push_back({Shader::PropertyToID(uname), location, type, unit, uname,
                               shaders::DefaultFloat(uname), shaders::DefaultVector(uname),
                               shaders::DefaultTexture(uname) == shaders::TextureDefault::FlatNormal});
    }
    return true;
}

}  // namespace engine
