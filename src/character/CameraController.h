#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class Character;

// Moves the camera rig. On the run it follows the hero's root inside a box-shaped leash with a
// tight spring and turns to face along the path a little ahead of the hero; for the fight it
// follows a fixed camera point and takes its rotation. Wind blows while adrenaline is high.
class CameraController : public SceneSingleton<CameraController> {
public:
    static constexpr float kLookAhead = 13.f;      // path distance ahead of the hero to face along
    static constexpr float kWindAdrenalin = 0.9f;  // wind blows above this
    static constexpr float kTurnRate = 2.f;        // share of the way to the goal rotation per second

    std::vector<engine::Ref<engine::ParticleSystem>> windParticles;
    float smoothTime = 0.3f;  // times the frame time
    // The leash: (min, max) around the target per world axis.
    glm::vec2 xMinMaxOffset{0.f};
    glm::vec2 yMinMaxOffset{0.f};
    glm::vec2 zMinMaxOffset{0.f};
    engine::Ref<engine::Transform> secondaryTransform;
    glm::vec3 cameraOffset{0.f};

    float DeltaTime() const;
    engine::Transform* Target() const { return _target.get(); }
    bool IsWindEnabled() const { return _isWindEnabled; }
    bool UsesTargetRotation() const { return _useTargetRotation; }

    // Follow the hero's root from now on, starting exactly on it.
    void SetTarget(engine::Transform* camTarget);
    // Follow a fixed point and take its rotation (the fight view); no jump, the spring gets there.
    void SetPointTarget(engine::Transform* camTarget);
    // One follow step with `time` as the spring's smoothing time; 0 lands on the target.
    void MoveToTarget(float time);

    void Start() override;
    void OnDestroy() override;

private:
    void FrameStep();
    void OnAdrenalinUpdated(float adrenalin);
    void Unsubscribe();

    engine::Ref<engine::Transform> _target;
    glm::vec3 _velocity{0.f};
    bool _isWindEnabled = false;
    bool _useTargetRotation = false;
    // The character whose root is followed: its distance along the path sets the heading.
    engine::Ref<Character> _hero;
    bool _subscribed = false;
};
