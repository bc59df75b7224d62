/*
 * Checks that generated meshes are valid, correctly sized and wound to match their normals, that
 * Append merges transformed parts, and that Validate rejects bad indices. The winding helper works
 * on raw triangles, so it can be used for every primitive.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

using engine::Mesh;

namespace {

// Every triangle's winding must agree with its vertex normals, or lighting and back-face culling
// disagree with the shape.
void ExpectOutwardWinding(const Mesh& m, const char* what) {
    // Testing i + 2 keeps all three reads in range, and an empty mesh skips the loop.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) continue;  // degenerate at a pole
        // Summing the three normals gives the general facing of the triangle even where smooth
        // shading makes them differ. The sum needs no normalising, since only the sign of the dot
        // product matters.
        glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(glm::dot(face, n), 0.f) << what << " triangle " << i / 3;
    }
}

TEST(Mesh, PrimitivesAreValidWoundOutwardAndSizedAsAsked) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 size;
    };
    // Sizes are full extents: radius 1.5 gives a sphere 3 wide. The capsule's height of 3 includes
    // its round ends, and the plane has no thickness in y.
    const Case cases[] = {
        {"box", Mesh::Box({2, 4, 6}), {2, 4, 6}},         {"sphere", Mesh::Sphere(1.5f), {3, 3, 3}},
        {"capsule", Mesh::Capsule(0.5f, 3.f), {1, 3, 1}}, {"cylinder", Mesh::Cylinder(1.f, 2.f), {2, 2, 2}},
        {"plane", Mesh::Plane(4, 8, 2, 3), {4, 0, 8}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(c.mesh->Validate(error)) << c.name << ": " << error;
        glm::vec3 size = c.mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
        ExpectOutwardWinding(*c.mesh, c.name);
    }
}

TEST(Mesh, AppendMovesThePartAndKeepsArraysInStep) {
    Mesh body;
    // The box raised by 2 sets the top at 2.5 and the sphere at the origin sets the bottom at
    // -0.5, so each bound proves a different part. Parts are added in order, so the first colour
    // is the box's and the last the sphere's.
    body.Append(*Mesh::Box({1, 1, 1}), glm::translate(glm::mat4(1.f), {0, 2, 0}), {1, 0, 0, 1});
    body.Append(*Mesh::Sphere(0.5f, 8, 6), glm::mat4(1.f), {0, 1, 0, 1});
    std::string error;
    EXPECT_TRUE(body.Validate(error)) << error;
    EXPECT_NEAR(body.bounds().max().y, 2.5f, 1e-4f);
    EXPECT_NEAR(body.bounds().min().y, -0.5f, 1e-4f);
    EXPECT_EQ(body.colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(body.colors.back(), glm::vec4(0, 1, 0, 1));
}

TEST(Mesh, ValidateNamesTheFault) {
    Mesh m;
    m.name = "bad";
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three positions allow indices 0 to 2, so 3 is just past the end.
    m.indices = {0, 1, 3};
    std::string error;
    EXPECT_FALSE(m.Validate(error));
    EXPECT_NE(error.find("index 3"), std::string::npos);
    // Both indices are in range here, but two do not make a whole triangle.
    m.indices = {0, 1};
    EXPECT_FALSE(m.Validate(error));
}

}  // namespace
