#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"

namespace engine {

// Triangle geometry: positions with optional normals, uvs and vertex colours, and a triangle index
// list. Shared between renderers and colliders through shared_ptr; `version` changes with every edit
// so a GPU copy or a collision tree knows to rebuild.
class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;  // three per triangle

    const Bounds& bounds() const { return _bounds; }
    std::uint64_t version() const { return _version; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Call after changing the arrays.
    void MarkChanged();
    void RecalculateBounds();
    // Area-weighted smooth normals.
    void RecalculateNormals();
    // Appends another mesh moved by a matrix (for building bodies from primitives).
    void Append(const Mesh& other, const glm::mat4& transform, const glm::vec4& color);
    void SetColor(const glm::vec4& color);
    // False with a message when indices point past the vertices or arrays disagree in length.
    bool Validate(std::string& error) const;

    // Primitives centred at the origin, with normals and uvs.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 12);
    // A capsule along y: total height includes both caps.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int ringsPerCap = 6);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16);
    // A flat rectangle in the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int cellsX = 1, int cellsZ = 1);
    // A unit quad in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);

private:
    Bounds _bounds;
    std::uint64_t _version = 0;
};

}  // namespace engine
