#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CharCombatVfx;

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

// The animated body of a fighter: it writes the animator parameters the controller reads, plays
// the flinch and the blows, leans into sideways running and, on death, hands the bones to physics.
class Pawn : public engine::Component {
public:
    static constexpr int kStateHash = engine::Animator::StringToHash("state");
    static constexpr int kMoveStateHash = engine::Animator::StringToHash("moveState");
    static constexpr int kAttackSpeedHash = engine::Animator::StringToHash("attackSpeed");

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> root;
    engine::Ref<CharCombatVfx> combatVfx;
    bool isUseRagdoll = false;
    bool isUseRagdollOnStart = false;
    int tintFramesForMediate = 7;

    const std::vector<engine::Ref<engine::Rigidbody>>& RagdollBodies() const { return _ragdollBodies; }
    // The ragdoll is on exactly while the animator is off.
    bool IsRagdollEnabled() const;
    float Mass() const { return _mass; }
    engine::Transform* Root() const { return root.get(); }

    void MakeHit();
    void SetAttacking(int combo);
    // The attack clips last one second, so a blow of `attackSpeed` seconds plays at 1 / attackSpeed.
    void SetAttackSpeed(float attackSpeed);
    void SetState(int state);
    void SetMoveState(int state);
    void PlayResultAnimation();
    // Each body gets its own share (10 to 100 %) of `velocity`, so the limbs do not fly as one.
    void EnableRagdoll(bool newEnable, const glm::vec3& velocity);
    void SetSpeed(float zSpeed);
    void SetTilt(float zSpeed);
    void PlayDamageVfx(int index, engine::Transform& target);

    void Awake() override;

private:
    std::vector<engine::Ref<engine::Rigidbody>> _ragdollBodies;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    float _mass = 1.f;
    std::vector<float> _tilts;
    int _tiltsFrame = 0;
};
