#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/path/BezierPath.h"

namespace engine {

// A path placed in the scene: `path` is in the object's local space and every answer is in world
// space through the object's transform. Distances are along the local path: a scaled object
// moves and stretches the points, not the distances (keep path objects unscaled).
class BezierPathComponent : public Component {
public:
    BezierPath path;

    float length() const { return path.length(); }

    glm::vec3 GetPointAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetTangentAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetUpAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetRightAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::quat GetRotationAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    PathFrame GetFrameAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    float GetClosestDistance(const glm::vec3& worldPoint) const;

private:
    PathFrame ToWorld(const PathFrame& local) const;
};

}  // namespace engine
