#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Quaternion helpers with game-engine conventions: angles in degrees, Euler order z then x then y,
// +z forward and +y up.
struct Rotation {
    static glm::quat Identity() { return glm::quat(1.f, 0.f, 0.f, 0.f); }
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
    // Each angle in 0..360.
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
    static float Angle(const glm::quat& a, const glm::quat& b);               // degrees
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);   // normalised, t clamped
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
    static glm::vec3 Forward(const glm::quat& q) { return q * glm::vec3(0, 0, 1); }
    static glm::vec3 Right(const glm::quat& q) { return q * glm::vec3(1, 0, 0); }
    static glm::vec3 Up(const glm::quat& q) { return q * glm::vec3(0, 1, 0); }
};

}  // namespace engine
