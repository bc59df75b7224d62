/*
 * Follows a target by clamping the rig to a box around it, then springing it closer and turning it
 * gradually. SetTarget lands the rig and subscribes to the hub, whose AfterUpdated signal then
 * drives one step a frame. SetPointTarget swaps the target and the source of rotation while those
 * steps carry on.
 */
#include "character/CameraController.h"

#include "ads/OstrelManager.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/render/ParticleSystem.h"

using engine::Mathf;

float CameraController::DeltaTime() const { return engine::Time::deltaTime(); }

void CameraController::SetTarget(engine::Transform* camTarget) {
    _target.Reset(camTarget);
    // The target may sit below the character, so the parents are searched too. With no hero and no
    // target rotation, the rig keeps its current facing.
    _hero.Reset(camTarget ? camTarget->gameObject().GetComponentInParent<Character>() : nullptr);
    MoveToTarget(0.f);
    // A second call must not make the camera step twice a frame.
    Unsubscribe();
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerAdrenalinUpdated.Add(this, &CameraController::OnAdrenalinUpdated);
    hub.AfterUpdated.Add(this, &CameraController::FrameStep);
    _subscribed = true;
}

// Adds no hub subscription: the rig moves by itself only if SetTarget was called before.
void CameraController::SetPointTarget(engine::Transform* camTarget) {
    _useTargetRotation = true;
    _target.Reset(camTarget);
}

void CameraController::MoveToTarget(float time) {
    const engine::Transform* target = _target.get();
    if (!target) return;
    engine::Transform& rig = transform();
    const glm::vec3 goal = target->position();
    glm::vec3 p = rig.position();
    // The leash first: however far the target ran, the camera is never outside its box.
    p.x = Mathf::Clamp(p.x, goal.x + xMinMaxOffset.x, goal.x + xMinMaxOffset.y);
    // With goal y 10 and offsets (-2, 3), y stays within 8 to 13; offsets of zero pin it to the
    // goal.
    p.y = Mathf::Clamp(p.y, goal.y + yMinMaxOffset.x, goal.y + yMinMaxOffset.y);
    p.z = Mathf::Clamp(p.z, goal.z + zMinMaxOffset.x, goal.z + zMinMaxOffset.y);
    const float dt = DeltaTime();
    if (time <= 0.f) {
        // The spring would not move at all in a frame without time; landing must not depend on it.
        p = goal;
        // Speed left from the previous chase would otherwise push the rig off the goal on the next
        // spring step.
        _velocity = glm::vec3(0.f);
    } else {
        p = Mathf::SmoothDamp(p, goal, _velocity, time, dt);
    }
    rig.SetPosition(p);

    glm::quat look = rig.rotation();
    if (_useTargetRotation) {
        look = target->rotation();
    } else if (const Character* hero = _hero.get(); hero && hero->Movement()) {
        // A hero 20 along the path faces the camera by the path's rotation at 33. Only the yaw is
        // kept, so slopes do not tilt the view.
        const float distance = hero->Movement()->DistanceTraveled() + kLookAhead;
        const float heading = engine::Rotation::ToEuler(PathManager::GetRotationOnPath(distance)).y;
        look = engine::Rotation::Euler(0.f, heading, 0.f);
    }
    // At 60 frames a second this covers 2/60, about 3%, of the remaining turn; even a landing step
    // does not snap the rotation.
    rig.SetRotation(engine::Rotation::Lerp(rig.rotation(), look, kTurnRate * dt));
}

void CameraController::Start() {
    // The elements HUD takes the top of the screen; without it the view is shifted instead.
    if (!OstrelManager::IsUseElementsHud() && secondaryTransform)
        secondaryTransform->SetLocalPosition(secondaryTransform->localPosition() + cameraOffset);
}

void CameraController::OnDestroy() { Unsubscribe(); }

// The default 0.3 at 1/60 s gives a smoothing time of 0.005 s. A zero frame time gives 0, which
// lands on the target.
void CameraController::FrameStep() { MoveToTarget(smoothTime * DeltaTime()); }

void CameraController::OnAdrenalinUpdated(float adrenalin) {
    // The flag limits Play and Stop to crossings of the threshold; exactly 0.9 counts as calm.
    if (adrenalin > kWindAdrenalin && !_isWindEnabled) {
        for (const auto& wind : windParticles)
            if (wind) wind->Play();
        _isWindEnabled = true;
    } else if (adrenalin <= kWindAdrenalin && _isWindEnabled) {
        for (const auto& wind : windParticles)
            if (wind) wind->Stop();
        _isWindEnabled = false;
    }
}

void CameraController::Unsubscribe() {
    // The flag lets SetTarget and OnDestroy both call this freely, and the existence check covers
    // a hub that is destroyed first.
    if (!_subscribed || !GameEventManager::IsExist()) return;
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerAdrenalinUpdated.Remove(this, &CameraController::OnAdrenalinUpdated);
    hub.AfterUpdated.Remove(this, &CameraController::FrameStep);
    _subscribed = false;
}
