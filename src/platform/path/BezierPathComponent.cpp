/*
 * Answers world-space path queries from a path kept in local space. Tangent, up, right and
 * rotation are read from one converted frame, so they agree with each other, while a point needs
 * only the transform. The closest-distance query runs the other way, taking the world point into
 * local space first.
 */
#include "platform/path/BezierPathComponent.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace engine {

PathFrame BezierPathComponent::ToWorld(const PathFrame& local) const {
    const glm::mat4& m = transform().localToWorldMatrix();
    const glm::mat3 basis(m);
    PathFrame f;
    f.point = glm::vec3(m * glm::vec4(local.point, 1.f));
    // Tangents follow the full matrix, so a stretched object still gets the direction the
    // stretched curve runs in; up is then squared to it again.
    f.tangent = glm::normalize(basis * local.tangent);
    glm::vec3 up = basis * local.up;
    up -= glm::dot(up, f.tangent) * f.tangent;
    const float len = glm::length(up);
    // If the matrix squashes up onto the tangent, almost nothing is left to normalise, so up comes
    // from the tangent alone.
    f.up = len > 1e-6f ? up / len : Rotation::Up(Rotation::LookRotation(f.tangent));
    // Rebuilt, not transformed, so a mirrored object keeps the same handedness.
    f.right = glm::cross(f.up, f.tangent);
    f.rotation = Rotation::LookRotation(f.tangent, f.up);
    return f;
}

PathFrame BezierPathComponent::GetFrameAtDistance(float distance, EndMode mode) const {
    return ToWorld(path.GetFrameAtDistance(distance, mode));
}

glm::vec3 BezierPathComponent::GetPointAtDistance(float distance, EndMode mode) const {
    return transform().TransformPoint(path.GetPointAtDistance(distance, mode));
}

glm::vec3 BezierPathComponent::GetTangentAtDistance(float distance, EndMode mode) const {
    return GetFrameAtDistance(distance, mode).tangent;
}

glm::vec3 BezierPathComponent::GetUpAtDistance(float distance, EndMode mode) const {
    return GetFrameAtDistance(distance, mode).up;
}

glm::vec3 BezierPathComponent::GetRightAtDistance(float distance, EndMode mode) const {
    return GetFrameAtDistance(distance, mode).right;
}

glm::quat BezierPathComponent::GetRotationAtDistance(float distance, EndMode mode) const {
    return GetFrameAtDistance(distance, mode).rotation;
}

float BezierPathComponent::GetClosestDistance(const glm::vec3& worldPoint) const {
    // Nearness is judged in local space: under uneven scale the result may not be nearest in world
    // space.
    return path.GetClosestDistance(transform().InverseTransformPoint(worldPoint));
}

}  // namespace engine
