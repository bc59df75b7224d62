#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/Mesh.h"
#include "scenes/Prefabs.h"

namespace {

// Every triangle of a road slab faces the way its normals say (the renderer culls back faces and
// the ground must be seen from above), and the top surface climbs by the rise.
TEST(PrefabsTest, RoadSlabsFaceOutwardsAndRampsClimb) {
    for (float rise : {0.f, 1.5f, -0.75f}) {
        SCOPED_TRACE(rise);
        const auto slab = Prefabs::RoadSlab(4.f, 10.f, rise);
        std::string error;
        ASSERT_TRUE(slab->Validate(error)) << error;
        int wrong = 0;
        for (std::size_t i = 0; i + 2 < slab->indices.size(); i += 3) {
            const glm::vec3& a = slab->positions[slab->indices[i]];
            const glm::vec3& b = slab->positions[slab->indices[i + 1]];
            const glm::vec3& c = slab->positions[slab->indices[i + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            if (glm::dot(face, slab->normals[slab->indices[i]]) <= 0.f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        float topStart = -1e9f, topEnd = -1e9f;
        for (const glm::vec3& p : slab->positions) {
            if (p.z == 0.f) topStart = std::max(topStart, p.y);
            if (p.z == 10.f) topEnd = std::max(topEnd, p.y);
        }
        EXPECT_FLOAT_EQ(topStart, 0.f);
        EXPECT_FLOAT_EQ(topEnd, rise);
        EXPECT_FLOAT_EQ(slab->bounds().size().x, 4.f);
    }
}

}  // namespace
