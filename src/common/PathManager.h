#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"
#include "platform/path/BezierPathComponent.h"

// The level's way to its path. The lookups are class-wide and loop past the end of the path;
// without a path manager or a path they answer the world origin and no rotation.
class PathManager : public SceneSingleton<PathManager> {
public:
    std::vector<engine::Ref<engine::BezierPathComponent>> paths;

    // Null when the level has no such path.
    static engine::BezierPathComponent* CurrentPath();
    static glm::vec3 GetPositionOnPath(float distance);
    static glm::quat GetRotationOnPath(float distance);

private:
    int _currentPath = 0;
};
