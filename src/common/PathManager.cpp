/*
 * Answers where a distance along the level's current path lies and how it is turned there, with
 * both lookups going through CurrentPath and its null result.
 */
#include "common/PathManager.h"

engine::BezierPathComponent* PathManager::CurrentPath() {
    PathManager* manager = Instance();
    if (!manager) return nullptr;
    const int index = manager->_currentPath;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(manager->paths.size())) return nullptr;
    return manager->paths[static_cast<std::size_t>(index)].get();
}

glm::vec3 PathManager::GetPositionOnPath(float distance) {
    const engine::BezierPathComponent* path = CurrentPath();
    return path ? path->GetPointAtDistance(distance, engine::EndMode::Loop) : glm::vec3(0.f);
}

glm::quat PathManager::GetRotationOnPath(float distance) {
    const engine::BezierPathComponent* path = CurrentPath();
    return path ? path->GetRotationAtDistance(distance, engine::EndMode::Loop)
                : glm::quat(1.f, 0.f, 0.f, 0.f);
}
