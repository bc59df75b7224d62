/*
 * Drives a fighter's animator, leans its body and switches it between animation and ragdoll
 * physics. When isUseRagdoll is set, Awake collects the bodies and colliders, puts the ragdoll in
 * its starting state and sums the mass. EnableRagdoll works on that collected list, so bodies
 * added later are not switched. Without an animator the animation calls do nothing.
 */
#include "character/Pawn.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "visuals/CharCombatVfx.h"

namespace {
constexpr const char* kAttackStates[4] = {"Attack_01", "Attack_02", "Attack_03", "Attack_04"};
constexpr const char* kHitState = "Hit";
constexpr int kHitLayer = 1;
constexpr float kHitStartTime = 0.1f;
constexpr int kResultState = 2;
}  // namespace

bool Pawn::IsRagdollEnabled() const { return animator && !animator->enabled(); }

void Pawn::MakeHit() {
    if (animator) animator->Play(kHitState, kHitLayer, kHitStartTime);
}

void Pawn::SetAttacking(int combo) {
    if (!animator) return;
    // A combo outside 0 to 3 falls back to the first blow, which keeps the index inside the table:
    // 2 plays Attack_03, 4 plays Attack_01.
    animator->Play(kAttackStates[combo >= 0 && combo < 4 ? combo : 0]);
}

void Pawn::SetAttackSpeed(float attackSpeed) {
    if (animator) animator->SetFloat(kAttackSpeedHash, 1.f / attackSpeed);
}

void Pawn::SetState(int state) {
    if (animator) animator->SetInteger(kStateHash, state);
}

void Pawn::SetMoveState(int state) {
    if (animator) animator->SetInteger(kMoveStateHash, state);
}

void Pawn::PlayResultAnimation() {
    if (animator) animator->applyRootMotion = true;
    SetState(kResultState);
}

void Pawn::EnableRagdoll(bool newEnable, const glm::vec3& velocity) {
    if (!isUseRagdoll) return;
    // Animator and physics must not drive the bones at the same time, so the two are switched in
    // opposite directions.
    if (animator) animator->SetEnabled(!newEnable);
    for (const auto& ref : _ragdollBodies) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        body->SetIsKinematic(!newEnable);
        body->SetDetectCollisions(newEnable);
        // This comes after the body has stopped being kinematic, and adds to the velocity it
        // already has instead of replacing it.
        if (newEnable) body->SetVelocity(body->velocity() + velocity * engine::Random::Range(0.1f, 1.f));
    }
}

void Pawn::SetSpeed(float zSpeed) {
    if (animator) animator->SetFloat("zSpeed", zSpeed);
}

// The lean follows the average of the last few speeds, so a sudden change of direction turns the
// body gradually.
void Pawn::SetTilt(float zSpeed) {
    // A buffer of no frames would average nothing; one frame is the least that means anything.
    const int frames = std::max(1, tintFramesForMediate);
    // A changed frame count restarts the average from zeros, which also keeps _tiltsFrame inside
    // the resized buffer.
    if (static_cast<int>(_tilts.size()) != frames) {
        _tilts.assign(static_cast<std::size_t>(frames), 0.f);
        _tiltsFrame = 0;
    }
    _tilts[static_cast<std::size_t>(_tiltsFrame)] = zSpeed;
    float sum = 0.f;
    for (float t : _tilts) sum += t;
    const float avg = sum / static_cast<float>(frames);
    // An average of 4 gives a yaw of -20 and a roll of 6 degrees; an average of 20 reaches both
    // caps, -70 and 15.
    transform().SetLocalRotation(
        engine::Rotation::Euler(0.f, -std::min(avg * 5.f, 70.f), std::min(avg * 1.5f, 15.f)));
    _tiltsFrame = (_tiltsFrame + 1) % frames;
}

void Pawn::PlayDamageVfx(int index, engine::Transform& target) {
    if (combatVfx) combatVfx->DamageVfx(index, &target);
}

void Pawn::Awake() {
    if (!isUseRagdoll) return;
    _ragdollBodies.clear();
    _colliders.clear();
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        _ragdollBodies.emplace_back(body);
    for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true))
        _colliders.emplace_back(collider);
    // With isUseRagdollOnStart off, this makes the bodies kinematic and leaves the animator
    // running. It needs the list filled above.
    EnableRagdoll(isUseRagdollOnStart, glm::vec3(0.f));
    float mass = 0.f;
    for (const auto& body : _ragdollBodies)
        if (body) mass += body->mass();
    _mass = mass;
}
