#include "render/gl/GlMeshes.h"

#include <cstring>

#include "render/Mesh.h"

namespace engine {
namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// A hash of the packed vertices and the triangles; equal hashes are still compared in full.
std::uint64_t HashOf(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    std::uint64_t h = Mix(vertices.size(), indices.size());
    for (float f : vertices) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = Mix(h, bits);
    }
    for (std::uint32_t i : indices) h = Mix(h, i);
    return h;
}

// Whether a GPU buffer holds exactly these bytes. The copy-read target leaves the vertex array
// bindings alone.
bool BufferHolds(GLuint buffer, const void* bytes, std::size_t size) {
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    const void* p = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
    const bool same = p && std::memcmp(p, bytes, size) == 0;
    if (p) glUnmapBuffer(GL_COPY_READ_BUFFER);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return same;
}

void Free(GlMeshes::Gpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    g = GlMeshes::Gpu{};
}

}  // namespace

GlMeshes::~GlMeshes() {
    for (auto& [hash, copy] : _copies) Free(copy->gpu);
}

const GlMeshes::Gpu* GlMeshes::Get(const Mesh& mesh, std::uint64_t frame) {
    if (mesh.positions.empty() || mesh.indices.size() < 3) return nullptr;
    auto found = _meshes.find(&mesh);
    // A mesh made later at the same address has another version, or other sizes.
    if (found != _meshes.end() && found->second.version == mesh.version() &&
        found->second.vertexCount == mesh.positions.size() && found->second.indexCount == mesh.indices.size()) {
        found->second.lastUsed = frame;
        return &found->second.copy->gpu;
    }
    if (found != _meshes.end()) {
        Release(found->second.copy);
        _meshes.erase(found);
    }

    const std::size_t n = mesh.positions.size();
    // Indices past the vertices would read outside the buffer; such a mesh is not drawn.
    for (std::uint32_t idx : mesh.indices)
        if (idx >= n) return nullptr;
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
    const std::uint64_t hash = HashOf(data, mesh.indices);
    Copy* copy = Find(hash, data, mesh.indices);
    if (!copy) copy = Upload(hash, data, mesh.indices);
    ++copy->users;
    _meshes[&mesh] = Entry{mesh.version(), n, mesh.indices.size(), frame, copy};
    return &copy->gpu;
}

GlMeshes::Copy* GlMeshes::Find(std::uint64_t hash, const std::vector<float>& vertices,
                               const std::vector<std::uint32_t>& indices) {
    auto [begin, end] = _copies.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        Copy& c = *it->second;
        if (c.gpu.vertexCount * 12 != vertices.size() || static_cast<std::size_t>(c.gpu.indexCount) != indices.size())
            continue;
        if (BufferHolds(c.gpu.vertices, vertices.data(), vertices.size() * sizeof(float)) &&
            BufferHolds(c.gpu.indices, indices.data(), indices.size() * sizeof(std::uint32_t)))
            return &c;
    }
    return nullptr;
}

GlMeshes::Copy* GlMeshes::Upload(std::uint64_t hash, const std::vector<float>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
    auto copy = std::make_unique<Copy>();
    copy->hash = hash;
    Gpu& g = copy->gpu;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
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
    const GLsizei instanceStride = kInstanceFloats * sizeof(float);
    auto perInstance = [&](GLuint location, GLint size, int firstFloat) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, instanceStride,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstFloat * sizeof(float))));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint col = 0; col < 4; ++col) perInstance(4 + col, 4, static_cast<int>(col) * 4);
    for (GLuint col = 0; col < 3; ++col) perInstance(8 + col, 3, 16 + static_cast<int>(col) * 3);

    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.vertexCount = vertices.size() / 12;
    return _copies.emplace(hash, std::move(copy))->second.get();
}

void GlMeshes::Release(Copy* copy) {
    if (--copy->users > 0) return;
    auto [begin, end] = _copies.equal_range(copy->hash);
    for (auto it = begin; it != end; ++it)
        if (it->second.get() == copy) {
            Free(copy->gpu);
            _copies.erase(it);
            return;
        }
}

void GlMeshes::Collect(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (frame - it->second.lastUsed > frames) {
            Release(it->second.copy);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
