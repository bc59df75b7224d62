/*
 * Builds and edits triangle meshes in memory and keeps their bounds and version in step with the
 * vertex data. The methods that edit the arrays end in MarkChanged, which takes a new version and
 * measures the bounds again. Box, Plane and Quad write their normals directly, while Sphere,
 * Capsule, Cylinder and Cone describe a side profile that Lathe spins into rings, leaving the
 * normals to RecalculateNormals. The factories finish through Finish, which sets the name. Code
 * that writes the public arrays itself must call MarkChanged afterwards, or version and bounds go
 * stale.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/math/Mathf.h"

namespace engine {
namespace {
// Shared by all meshes, so two different meshes don't get the same number from MarkChanged. It
// starts at 1 because 0 is the version of a mesh not yet marked.
std::uint64_t nextMeshVersion = 1;

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->MarkChanged();
    return m;
}
}  // namespace

void Mesh::MarkChanged() {
    _version = nextMeshVersion++;
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = Bounds{};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box: points with x
    // from 5 to 7 give 5..7, not 0..7.
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

// Indices are used unchecked, so they must lie within positions; Validate tests that. Smoothing
// comes from shared vertices: triangles using the same index blend, while vertices duplicated at
// one place keep separate normals and a hard edge.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        // Clockwise front faces (left-handed world): this cross points out of the front.
        glm::vec3 n = glm::cross(b - a, c - a);
        // The cross product is left unnormalized because its length is twice the triangle's area,
        // which gives larger triangles more weight in the sum.
        for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<std::size_t>(k)]] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex used by no triangle, or only by zero-area ones, has a zero sum; it gets
        // straight up instead of a division by zero.
        n = len > 0.f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

// The other mesh must not be this one, since the loop's end is read from its positions while this
// mesh grows. Its own colours are ignored: the new vertices all take the given colour.
void Mesh::Append(const Mesh& other, const glm::mat4& transform, const glm::vec4& color) {
    // Taken before any vertex is added, as it shifts the incoming indices: with 4 vertices here,
    // the other mesh's index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. It needs
    // an invertible transform, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool withNormals = other.normals.size() == other.positions.size();
    const bool withUvs = other.uvs.size() == other.positions.size();
    // Keep the optional arrays in step with the positions.
    if (normals.size() != positions.size()) normals.resize(positions.size(), glm::vec3(0, 1, 0));
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), glm::vec2(0.f));
    // Without this padding, a mesh of 4 vertices and no colours would store the first appended
    // colour at index 0 instead of 4.
    if (colors.size() != positions.size()) colors.resize(positions.size(), glm::vec4(1.f));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.f)));
        normals.push_back(withNormals ? glm::normalize(normalMatrix * other.normals[i]) : glm::vec3(0, 1, 0));
        uvs.push_back(withUvs ? other.uvs[i] : glm::vec2(0.f));
        colors.push_back(color);
    }
    for (std::uint32_t idx : other.indices) indices.push_back(base + idx);
    MarkChanged();
}

void Mesh::SetColor(const glm::vec4& color) {
    colors.assign(positions.size(), color);
    MarkChanged();
}

// Stops at the first problem, so error describes just one, and leaves error untouched on success.
// An empty mesh passes.
bool Mesh::Validate(std::string& error) const {
    if (indices.size() % 3 != 0) {
        error =
            "mesh '" + name + "': index count " + std::to_string(indices.size()) + " is not a multiple of 3";
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= positions.size()) {
            error = "mesh '" + name + "': index " + std::to_string(i) + " is past its " +
                    std::to_string(positions.size()) + " vertices";
            return false;
        }
    auto sized = [&](std::size_t n, const char* what) {
        // An empty array means the attribute is absent, which is allowed.
        if (n != 0 && n != positions.size()) {
            error = "mesh '" + name + "': " + what + " count differs from the vertex count";
            return false;
        }
        return true;
    };
    return sized(normals.size(), "normal") && sized(uvs.size(), "uv") && sized(colors.size(), "colour");
}

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    // Each face: normal, and two axes spanning it so that (u, v, n) winds clockwise seen from outside.
    const glm::vec3 faces[6][3] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // The corner lies on a cube from -1 to 1 and is scaled per axis by the half size: for
            // size (2, 4, 6), corner (1, -1, 1) becomes (1, -2, 3). Each face has its own four
            // vertices, so its normal stays flat.
            m->positions.push_back((n + u * c.x + v * c.y) * h);
            m->normals.push_back(n);
            m->uvs.push_back((c + 1.f) * 0.5f);
        }
        // Clockwise seen from outside, matching RecalculateNormals.
        m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return Finish(m, "Box");
}

namespace {
// A surface of revolution around y from a profile of (radius, height) points, bottom to top.
std::shared_ptr<Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments) {
    // The profile needs at least two points and segments must be at least 1, because both are used
    // in divisors below.
    auto m = std::make_shared<Mesh>();
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The inclusive end repeats the first column at a full turn with u = 1, so the texture
        // doesn't run backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = static_cast<float>(s) / static_cast<float>(segments) * 2.f * Mathf::PI;
            m->positions.emplace_back(std::sin(a) * profile[static_cast<std::size_t>(r)].x,
                                      profile[static_cast<std::size_t>(r)].y,
                                      std::cos(a) * profile[static_cast<std::size_t>(r)].x);
            m->uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                                static_cast<float>(r) / static_cast<float>(rings - 1));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 16 segments a row holds 17 vertices, so ring 1, segment 2 gives a = 19, b = 20,
            // c = 36 and d = 37.
            std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    m->RecalculateNormals();
    return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = -Mathf::PI / 2.f + Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        profile.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
    }
    // The cosine at the poles is not exactly zero in floating point; forcing it makes each pole's
    // vertices meet in one point.
    profile.front().x = profile.back().x = 0.f;
    return Finish(Lathe(profile, segments), "Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int ringsPerCap) {
    // Half the straight part: radius 0.5 and height 2 give 0.5. A height below twice the radius
    // gives 0, so the result is a sphere taller than asked.
    const float half = std::max(0.f, height * 0.5f - radius);
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= ringsPerCap; ++r) {
        float a =
            -Mathf::PI / 2.f + Mathf::PI / 2.f * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        profile.emplace_back(std::cos(a) * radius, -half + std::sin(a) * radius);
    }
    // This starts at the equator again, at +half; the band between the two equator rings forms the
    // straight wall.
    for (int r = 0; r <= ringsPerCap; ++r) {
        float a = Mathf::PI / 2.f * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        profile.emplace_back(std::cos(a) * radius, half + std::sin(a) * radius);
    }
    profile.front().x = profile.back().x = 0.f;
    return Finish(Lathe(profile, segments), "Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    // The rim points are doubled so that caps and wall use separate vertices and the edge stays
    // sharp; the band between two equal points has no area and adds nothing to the normals.
    return Finish(Lathe({{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, segments),
                  "Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    const float h = height * 0.5f;
    // Only the base rim is doubled, to split the base from the slope.
    return Finish(Lathe({{0, -h}, {radius, -h}, {radius, -h}, {0, h}}, segments), "Cone");
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cellsX, int cellsZ) {
    auto m = std::make_shared<Mesh>();
    // At least one cell per axis avoids dividing by zero below.
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cellsX),
                  v = static_cast<float>(z) / static_cast<float>(cellsZ);
            m->positions.emplace_back((u - 0.5f) * width, 0.f, (v - 0.5f) * depth);
            m->normals.emplace_back(0, 1, 0);
            m->uvs.emplace_back(u, v);
        }
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cellsZ); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cellsX); ++x) {
            // With cellsX = 2 a row holds 3 vertices, so the cell at x = 0, z = 1 uses 3, 4, 6 and
            // 7. The order a, c, b makes the front face +y.
            std::uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    const float w = width * 0.5f, h = height * 0.5f;
    m->positions = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same corner order as a Box face, which turns the front towards -z, in agreement with the
    // normals above.
    m->indices = {0, 2, 1, 0, 3, 2};
    return Finish(m, "Quad");
}

}  // namespace engine
