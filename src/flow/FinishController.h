#pragma once
#include <vector>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class Character;
class CharMovement;
class PathObjectPlacer;

// Watches the hero's way along the path and declares the finish once it is crossed, which sends
// the hero on to the level's enemy. It also puts the enemy in place, a little past the line.
class FinishController : public SceneSingleton<FinishController> {
public:
    static constexpr float kEnemyBeyondFinish = 10.f;

    std::vector<engine::Ref<engine::ParticleSystem>> finishParticles;
    engine::Ref<PathObjectPlacer> finishPlacer;
    engine::Ref<engine::Transform> cameraTarget;  // what the camera looks at during the fight
    engine::Ref<PathObjectPlacer> enemyPlacer;
    engine::Ref<Character> enemy;
    float enemyOffset = 0.f;  // how far before the enemy the hero stops to fight

    Character* Enemy() const { return enemy.get(); }
    engine::Transform* CameraTarget() const { return cameraTarget.get(); }
    float FinishDistance() const;
    // The fight spot, where the hero walks before the combat.
    float TargetDistance() const;
    bool IsFinished() const { return _isFinished; }

    void Finish();

    void Start() override;
    void Update() override;

private:
    bool _isFinished = false;
    bool _isInitiated = false;
    engine::Ref<CharMovement> _playerMovement;
};
