/*
 * Builds, converts and blends quaternions, with angles in degrees at the interface and radians
 * inside. Euler and ToEuler must agree on one axis order, and RotateTowards builds on Angle and
 * Slerp. Degenerate input, such as a zero axis or opposite directions, is handled before the
 * general formula would divide by zero.
 */
#include "platform/math/Rotation.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/Mathf.h"

namespace engine {
namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
}  // namespace

glm::quat Rotation::Euler(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(d.x * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about z first, then x, then y.
    return qy * qx * qz;
}

glm::vec3 Rotation::ToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z.
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1], m00 = m[0][0],
          m20 = m[0][2];
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    float sx = std::clamp(-m12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // With x near 90 degrees up or down, y and z turn about the same axis and can't be told
        // apart. The whole turn goes to y: (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m20, m00);
        z = 0.f;
    }
    return glm::vec3(Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg));
}

glm::quat Rotation::AngleAxis(float degrees, const glm::vec3& axis) {
    float len = glm::length(axis);
    if (len == 0.f) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

glm::quat Rotation::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along up: pick any right axis.
        x = glm::cross(glm::vec3(0, 0, 1), z);
        // Reached when forward also lies along the z axis.
        if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
    }
    x = glm::normalize(x);
    // up is only a hint; this y is perpendicular to both other axes, as a rotation matrix
    // requires.
    glm::vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat Rotation::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 f = glm::normalize(from), t = glm::normalize(to);
    float d = glm::dot(f, t);
    if (d > 0.999999f) return Identity();
    // Opposite vectors have a zero cross product, so any perpendicular axis serves for the half
    // turn. The second try covers f along x.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), f);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    glm::vec3 axis = glm::cross(f, t);
    // Normalizing (1 + cos, cross) yields the half-angle quaternion without trigonometry. Both
    // inputs must be non-zero.
    glm::quat q(1.f + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

float Rotation::Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    // Differences below about 0.16 degrees count as 0, which makes RotateTowards finish on to.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

glm::quat Rotation::Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping the sign blends along the shorter arc.
    glm::quat bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(a * (1.f - t) + bb * t);
}

glm::quat Rotation::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, Mathf::Clamp01(t));
}

glm::quat Rotation::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees to go and a limit of 30, t is one third.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

}  // namespace engine
