/*
 * Number formatting, rounding, interpolation and damping are checked against fixed values, and
 * Euler angles, quaternions and look directions against each other.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"

using engine::Mathf;
using engine::Rotation;

TEST(Mathf, FormatFloatUsesTheDefaultTextForm) {
    struct Case {
        float v;
        const char* text;
    };
    // At most seven significant digits are printed, so 33.333332 becomes 33.33333. Negative zero
    // loses its sign, and the exponent form begins at 1e-5 on the small side while 0.0001 is still
    // written out.
    const Case cases[] = {{1.5f, "1.5"},
                          {2.f, "2"},
                          {100.f / 3.f, "33.33333"},
                          {0.f, "0"},
                          {-0.f, "0"},
                          {-4.25f, "-4.25"},
                          {1e8f, "1E+08"},
                          {0.0001f, "0.0001"},
                          {1e-5f, "1E-05"},
                          {1234567.f, "1234567"},
                          {0.1f, "0.1"}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::FormatFloat(c.v), c.text) << c.v;
}

TEST(Mathf, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float v;
        float r;
    };
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The -0 row compares equal to
    // 0, so the sign of zero is not checked.
    const Case cases[] = {{0.5f, 0.f},   {1.5f, 2.f}, {2.5f, 2.f},  {3.5f, 4.f},
                          {-2.5f, -2.f}, {2.6f, 3.f}, {-0.4f, -0.f}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundHalfEven(c.v), c.r) << c.v;
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
}

TEST(Mathf, LerpClampsAndApproximatelyIsRelative) {
    EXPECT_EQ(Mathf::Lerp(0.f, 10.f, 1.5f), 10.f);
    EXPECT_EQ(Mathf::Lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.f, 10.f, 1.5f), 15.f);
    // The gap of 0.5 is accepted because it is tiny beside a million, while the much smaller gap
    // of 0.0001 is too large beside 1.
    EXPECT_TRUE(Mathf::Approximately(1000000.f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.f, 0.f));
}

TEST(Mathf, SmoothDampReachesTheTargetWithoutOvershoot) {
    float v = 0.f, x = 0.f;
    float maxSeen = 0.f;
    for (int i = 0; i < 600; ++i) {
        // v is the velocity that SmoothDamp carries from one call to the next, so it must outlive
        // the loop body. 600 steps of 1/60 cover 10 seconds, far more than the smoothing time of
        // 0.3.
        x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, 1.f / 60.f);
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 10.f, 1e-3f);
    EXPECT_LE(maxSeen, 10.f);
}

TEST(Rotation, EulerRoundTripsAndTurnsForwardToTheRight) {
    glm::vec3 f = Rotation::Forward(Rotation::Euler(0, 90, 0));
    EXPECT_NEAR(f.x, 1.f, 1e-5f);
    EXPECT_NEAR(f.z, 0.f, 1e-5f);
    const glm::vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 10, 200}};
    for (auto a : angles) {
        glm::vec3 back = Rotation::ToEuler(Rotation::Euler(a));
        // Different angle triples can describe one orientation, so the rebuilt rotations are
        // compared instead of the angles.
        EXPECT_LT(Rotation::Angle(Rotation::Euler(back), Rotation::Euler(a)), 0.01f);
    }
    glm::quat look = Rotation::LookRotation(glm::vec3(1, 0, 0));
    EXPECT_LT(Rotation::Angle(look, Rotation::Euler(0, 90, 0)), 0.01f);
}
