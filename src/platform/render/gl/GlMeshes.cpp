#include "render/gl/GlMeshes.h"

#include <vector>

#include "render/Mesh.h"

namespace engine {

GlMeshes::~GlMeshes() {
    for (auto& [m, g] : _meshes) Free(g);
}

void GlMeshes::Free(Gpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    g = Gpu{};
}

const GlMeshes::Gpu* GlMeshes::Get(const Mesh& mesh, std::uint64_t frame) {
    if (mesh.positions.empty() || mesh.indices.size() < 3) return nullptr;
    Gpu& g = _meshes[&mesh];
    g.lastUsed = frame;
    // A mesh made later at the same address has another version, or other sizes.
    if (g.vao && g.version == mesh.version() && g.vertexCount == mesh.positions.size() &&
        static_cast<std::size_t>(g.indexCount) == mesh.indices.size())
        return &g;
    Free(g);
    g.lastUsed = frame;

    const std::size_t n = mesh.positions.size();
    const bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n,
               hasColors = mesh.colors.size() == n;
    std::vector<float> data;
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.positions[i];
        const glm::vec3 nn = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.f);
        const glm::vec4 c = hasColors ? mesh.colors[i] : glm::vec4(1.f);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Indices past the vertices would read outside the buffer; such a mesh is not drawn.
    for (std::uint32_t idx : mesh.indices)
        if (idx >= n) {
            _meshes.erase(&mesh);
            return nullptr;
        }

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));

    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(4 + col);
        glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(col * 4 * sizeof(float))));
        glVertexAttribDivisor(4 + col, 1);
    }

    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.vertexCount = n;
    g.version = mesh.version();
    return &g;
}

void GlMeshes::Collect(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (frame - it->second.lastUsed > frames) {
            Free(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
