#pragma once
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace test {

// A point within `tolerance` of where it should be, with both written out when it is not.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                       const std::string& what) {
    EXPECT_LE(glm::length(actual - expected), tolerance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace test
