/*
 * Keeps meshes in GPU buffers, stores identical geometry once, and offers simplified versions for
 * meshes that appear small. Get looks a mesh up by address, packs and shares its data if it is new
 * or changed, and picks the full or a coarse copy by size in pixels. Share finds an equal copy or
 * uploads one, and counts its users; each entry holds one use for its full copy and one for every
 * coarse level it has filled. Release gives those uses back and frees a copy with its last one.
 * Collect, given the same frame counter as Get, drops entries that have gone unused.
 */
#include "platform/render/gl/GlMeshes.h"

#include <cstring>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <utility>

#include "platform/render/Mesh.h"

namespace engine {
namespace {

// Position, normal, uv, colour.
constexpr std::size_t kVertexFloats = 12;

// Folds one value into a running hash. The old hash takes part in the sum, so the order of the
// values matters.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// A hash of the packed vertices and the triangles; equal hashes are still compared in full.
std::uint64_t HashOf(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    // Starting from both sizes makes the split between vertices and indices part of the hash.
    std::uint64_t h = Mix(vertices.size(), indices.size());
    for (float f : vertices) {
        // Hashes the bit pattern rather than the numeric value, in line with the byte comparison
        // in BufferHolds: 0.0 and -0.0 count as different in both.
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
    // The range must lie within the buffer, which is why Find compares the counts first. A failed
    // mapping counts as no match, and the caller then uploads a separate copy.
    const void* p = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
    const bool same = p && std::memcmp(p, bytes, size) == 0;
    if (p) glUnmapBuffer(GL_COPY_READ_BUFFER);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return same;
}

// The side a normal mostly faces (±x, ±y, ±z), so merging keeps hard edges: a coin's rim and its
// face stay apart and keep their shading.
int FacingOf(glm::vec3 n) {
    const glm::vec3 a = glm::abs(n);
    // On a tie x wins over y and y over z. The normal (0.2, -0.9, 0.3) gives axis 1 and a negative
    // sign, so 3; a zero normal gives 0. Results run from 0 to 5, which is why Coarse multiplies
    // its cell key by 6.
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    return axis * 2 + (n[axis] < 0.f ? 1 : 0);
}

void Free(GlMeshes::Gpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    g = GlMeshes::Gpu{};
}

}  // namespace

GlMeshes::~GlMeshes() {
    // Walks the copies and not the mesh entries, because several entries can point to one copy and
    // each must be freed once.
    for (auto& [hash, copy] : _copies) Free(copy->gpu);
}

// Returns null for a mesh without positions, without a full triangle or with an index out of
// range. Otherwise the pointer leads into a Copy on the heap, so growing the maps does not move
// it; it holds until the mesh changes or Collect drops it.
const GlMeshes::Gpu* GlMeshes::Get(const Mesh& mesh, std::uint64_t frame, float pixels) {
    if (mesh.positions.empty() || mesh.indices.size() < 3) return nullptr;
    auto found = _meshes.find(&mesh);
    // A mesh made later at the same address has another version, or other sizes.
    if (found == _meshes.end() || found->second.version != mesh.version() ||
        found->second.vertexCount != mesh.positions.size() ||
        found->second.indexCount != mesh.indices.size()) {
        // The old uses are given back before new data is shared, and the entry goes even if the
        // new data is then refused.
        if (found != _meshes.end()) {
            Release(found->second);
            _meshes.erase(found);
        }
        const std::size_t n = mesh.positions.size();
        // Indices past the vertices would read outside the buffer; such a mesh is not drawn.
        for (std::uint32_t idx : mesh.indices)
            if (idx >= n) return nullptr;
        // An attribute array counts only if it is exactly as long as the positions. Otherwise
        // every vertex gets the default: normal up, uv zero, colour white.
        const bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n,
                   hasColors = mesh.colors.size() == n;
        std::vector<float> data;
        data.reserve(n * kVertexFloats);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p = mesh.positions[i];
            const glm::vec3 nn = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec2 uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.f);
            const glm::vec4 c = hasColors ? mesh.colors[i] : glm::vec4(1.f);
            data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        found = _meshes
                    .emplace(&mesh,
                             Entry{mesh.version(), n, mesh.indices.size(), frame, Share(data, mesh.indices)})
                    .first;
    }
    Entry& entry = found->second;
    entry.lastUsed = frame;
    // A level serves once its grid has at least two cells per pixel: a grid of 32 would be used at
    // 16 pixels or fewer. The first level that passes is taken, so the order of kCoarseGrids
    // decides when several would do.
    for (int level = 0; level < kCoarseLevels; ++level)
        if (pixels * 2.f <= static_cast<float>(kCoarseGrids[level])) return &Coarse(mesh, entry, level)->gpu;
    return &entry.copy->gpu;
}

// Vertex clustering: the vertices in one grid cell move to their mean position; those of them that
// face the same side become one vertex (mean normal and colour). Triangles with two corners in one
// cell go, and the rest keep their winding.
GlMeshes::Copy* GlMeshes::Coarse(const Mesh& mesh, Entry& entry, int level) {
    // Each level is worked out once per entry, and the answer is kept even when it is just the
    // full copy.
    if (entry.coarse[level]) return entry.coarse[level];
    const int grid = kCoarseGrids[level];
    const Bounds& b = mesh.bounds();
    // The lower limit on size avoids dividing by zero for a flat mesh; all its vertices then land
    // in cell 0 along that axis.
    const glm::vec3 lo = b.center - b.extents, size = glm::max(b.extents * 2.f, glm::vec3(1e-6f));
    const std::size_t n = mesh.positions.size();
    const bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n,
               hasColors = mesh.colors.size() == n;
    struct Cell {
        glm::vec3 position{0.f};
        int count = 0;
    };
    struct Cluster {
        std::uint32_t cell = 0;
        glm::vec3 normal{0.f};
        glm::vec2 uv{0.f};
        glm::vec4 color{0.f};
        int count = 0;
    };
    std::unordered_map<std::uint32_t, std::uint32_t> cellIndex, clusterIndex;
    std::vector<Cell> cells;
    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> vertexToCluster(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With bounds from -1 to 1 and a grid of 8, x = 0.5 falls into cell 6. x = 1 computes to 8
        // and is clamped to 7, so the upper edge joins the last cell.
        const glm::ivec3 at =
            glm::clamp(glm::ivec3((mesh.positions[i] - lo) / size * static_cast<float>(grid)), glm::ivec3(0),
                       glm::ivec3(grid - 1));
        // Numbers the cells row by row: cell (1, 2, 3) in a grid of 8 is (3 * 8 + 2) * 8 + 1 =
        // 209. The grid cubed times 6 has to fit in 32 bits, as the cluster key below needs that
        // much room.
        const auto cellKey = static_cast<std::uint32_t>((at.z * grid + at.y) * grid + at.x);
        // A new key is given the next free index, so an index equal to the current size means the
        // cell has yet to be added. Numbering follows first appearance, so equal meshes produce
        // equal coarse data and can share it.
        const auto cell = cellIndex.emplace(cellKey, static_cast<std::uint32_t>(cells.size())).first->second;
        if (cell == cells.size()) cells.emplace_back();
        cells[cell].position += mesh.positions[i];
        ++cells[cell].count;

        const glm::vec3 normal = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const auto key =
            static_cast<std::uint32_t>(cellKey * 6 + static_cast<std::uint32_t>(FacingOf(normal)));
        const auto cluster =
            clusterIndex.emplace(key, static_cast<std::uint32_t>(clusters.size())).first->second;
        if (cluster == clusters.size()) {
            clusters.emplace_back();
            clusters.back().cell = cell;
            // The uv comes from the first vertex and is not averaged, since a mean across a
            // texture seam would point at an unrelated spot.
            clusters.back().uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.f);
        }
        Cluster& c = clusters[cluster];
        c.normal += normal;
        c.color += hasColors ? mesh.colors[i] : glm::vec4(1.f);
        ++c.count;
        vertexToCluster[i] = cluster;
    }
    std::vector<std::uint32_t> indices;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t c0 = vertexToCluster[mesh.indices[t]], c1 = vertexToCluster[mesh.indices[t + 1]],
                            c2 = vertexToCluster[mesh.indices[t + 2]];
        const std::uint32_t k0 = clusters[c0].cell, k1 = clusters[c1].cell, k2 = clusters[c2].cell;
        // Cells are compared, not clusters: two clusters in one cell share a position, so a
        // triangle using both would have no area.
        if (k0 != k1 && k1 != k2 && k0 != k2) indices.insert(indices.end(), {c0, c1, c2});
    }
    // Too little saved (a box stays a box), or nothing left: the full copy serves.
    Copy* copy = entry.copy;
    // The coarse version must save at least a quarter of the indices. Of 36, it may keep 27 (108
    // <= 108), while a box that keeps all 36 fails (144 > 108).
    if (!indices.empty() && indices.size() * 4 <= mesh.indices.size() * 3) {
        std::vector<float> data;
        data.reserve(clusters.size() * kVertexFloats);
        for (const Cluster& c : clusters) {
            const Cell& cell = cells[c.cell];
            // The position is the mean over the whole cell, not the cluster, so surfaces that meet
            // at a hard edge still meet there after merging.
            const glm::vec3 p = cell.position / static_cast<float>(cell.count);
            // Normals in one cluster lean to the same side and cannot cancel out, so the fallback
            // is for those that were zero or nearly so.
            const glm::vec3 nn =
                glm::length(c.normal) > 1e-6f ? glm::normalize(c.normal) : glm::vec3(0, 1, 0);
            const glm::vec4 col = c.color / static_cast<float>(c.count);
            data.insert(data.end(),
                        {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.uv.x, c.uv.y, col.r, col.g, col.b, col.a});
        }
        copy = Share(data, indices);
    } else {
        // The full copy gains another use because Release gives one back for every filled level;
        // without it the count would reach zero too early.
        ++copy->users;
    }
    entry.coarse[level] = copy;
    return copy;
}

// Every call adds one use, whether the copy was found or new, and must be matched by one Release.
GlMeshes::Copy* GlMeshes::Share(const std::vector<float>& vertices,
                                const std::vector<std::uint32_t>& indices) {
    const std::uint64_t hash = HashOf(vertices, indices);
    Copy* copy = Find(hash, vertices, indices);
    if (!copy) copy = Upload(hash, vertices, indices);
    ++copy->users;
    return copy;
}

GlMeshes::Copy* GlMeshes::Find(std::uint64_t hash, const std::vector<float>& vertices,
                               const std::vector<std::uint32_t>& indices) {
    auto [begin, end] = _copies.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        Copy& c = *it->second;
        // Comparing counts first spares most mismatches the costly read back from the GPU.
        if (c.gpu.vertexCount * kVertexFloats != vertices.size() ||
            static_cast<std::size_t>(c.gpu.indexCount) != indices.size())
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
    // A vertex takes 12 floats, 48 bytes: position at byte 0, normal at 12, uv at 24 and colour at
    // 32. Get and Coarse pack their data in this order.
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));

    // Each vertex array keeps the name of the buffer bound here, so _instances must exist before
    // the first upload and keep its name while any copy lives.
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const GLsizei instanceStride = kInstanceFloats * sizeof(float);
    auto perInstance = [&](GLuint location, GLint size, int firstFloat) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, size, GL_FLOAT, GL_FALSE, instanceStride,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstFloat * sizeof(float))));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // Locations 4 to 7 read four columns of four floats (0 to 15), and 8 to 10 read three columns
    // of three (16 to 24). An instance therefore needs at least 25 floats in this order.
    for (GLuint col = 0; col < 4; ++col) perInstance(4 + col, 4, static_cast<int>(col) * 4);
    for (GLuint col = 0; col < 3; ++col) perInstance(8 + col, 3, 16 + static_cast<int>(col) * 3);

    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.vertexCount = vertices.size() / kVertexFloats;
    return _copies.emplace(hash, std::move(copy))->second.get();
}

// A coarse slot may point to the same copy as entry.copy, which is fine as each holds its own use.
// entry.copy is not cleared, so callers erase the entry straight afterwards.
void GlMeshes::Release(Entry& entry) {
    Release(entry.copy);
    for (Copy*& c : entry.coarse)
        if (c) Release(std::exchange(c, nullptr));
}

void GlMeshes::Release(Copy* copy) {
    if (--copy->users > 0) return;
    auto [begin, end] = _copies.equal_range(copy->hash);
    // Different geometry can share a hash, so the pointer decides which element goes. The GL
    // objects are freed first, as erasing destroys the Copy that holds their names.
    for (auto it = begin; it != end; ++it)
        if (it->second.get() == copy) {
            Free(copy->gpu);
            _copies.erase(it);
            return;
        }
}

void GlMeshes::Collect(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // With frames at 60, an entry last used in frame 40 survives frame 100 and goes in 101.
        // The subtraction is unsigned, so frame must not be below lastUsed or the entry would look
        // very old. The mesh pointer is only a key here, so the mesh itself may already be gone.
        if (frame - it->second.lastUsed > frames) {
            Release(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
