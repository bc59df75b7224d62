/*
 * Moves a character along the path on each hub update, keeping its place as a distance and a
 * sideways offset. StartMoving, Move and MoveToPoint only set flags and targets; FrameStep then
 * steers a pending walk, eases the speed, advances the distance, tests the side step and lastly
 * sets the transform. _isInAir links the last two: the side-step test raises it and the placement
 * turns it into a fall. Initiate has to come before the run, as the speeds and the width are 0
 * until then.
 */
#include "character/CharMovement.h"

#include <algorithm>
#include <cmath>

#include "character/Pawn.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

using engine::Mathf;

float CharMovement::DeltaTime() const { return engine::Time::deltaTime(); }

void CharMovement::Initiate(const CharMovementData& charMovementData, Pawn* pawn) {
    _acceleration = charMovementData.acceleration;
    _maxSpeed = charMovementData.speed;
    _axisSpeed = charMovementData.axisSpeed;
    _controllerAxisSpeed = charMovementData.controllerAxisSpeed;
    // The offset is clamped to this on both sides of the centre line: a level 6 wide allows 3 each
    // way.
    _width = charMovementData.levelWidth * 0.5f;
    _distanceTraveled = charMovementData.startPosition;
    _pawn.Reset(pawn);
}

void CharMovement::StartMoving(float speedMultiplier) {
    _isMoving = true;
    _speed = Mathf::Clamp(speedMultiplier, -1.f, 1.f) * _maxSpeed;
}

// Zeroes the target but not _currentSpeed, so a later StartMoving accelerates from the speed at
// which the run stopped.
void CharMovement::StopMoving() {
    _isMoving = false;
    _speed = 0.f;
    ReportSpeed(0.f);
}

void CharMovement::Move(float axisSpeed, float speedMultiplier) {
    // A walk to a point sets _axis and _speed itself, so steering is dropped until it arrives.
    if (_isMovingToPoint) return;
    _axis = axisSpeed;
    _speed = Mathf::Clamp(speedMultiplier, -1.f, 1.f) * _maxSpeed;
}

// Changes the limit only; _speed follows at the next Move, StartMoving or walk step.
void CharMovement::SetSpeed(float speed) { _maxSpeed = speed; }

void CharMovement::SetPosition(float distanceOnPath) {
    _distanceTraveled = distanceOnPath;
    PlaceTransform();
}

void CharMovement::MoveToPoint(float distanceOnPath, float axis, std::function<void()> callBack) {
    if (Mathf::Approximately(distanceOnPath, _distanceTraveled) &&
        Mathf::Approximately(axis, _currentAxisPosition))
        return;
    _isMovingToPoint = true;
    _targetDistance = distanceOnPath;
    _targetAxis = axis;
    // Fixed for the whole walk, as it decides on which side of the target the character counts as
    // having passed it.
    _isMoveForward = distanceOnPath - _distanceTraveled > 0.f;
    _moveToPointCallback = std::move(callBack);
}

void CharMovement::Awake() {
    if (!transform) transform.Reset(&gameObject().transform());
}

void CharMovement::Start() {
    GameEventManager::Instance().Updated.Add(this, &CharMovement::FrameStep);
    _subscribed = true;
}

void CharMovement::OnDestroy() {
    if (_subscribed && GameEventManager::IsExist())
        GameEventManager::Instance().Updated.Remove(this, &CharMovement::FrameStep);
    _subscribed = false;
}

void CharMovement::FrameStep() {
    // Read once: an arrival callback may stop the run, and this frame's path step still happens.
    if (_isMoving) {
        if (_isMovingToPoint) MoveToPointStep();
        PathStep();
    }
    // Runs even while the character stands, so a fall that began before a stop still reaches the
    // ground.
    PlaceTransform();
    // Asked again, because an arrival callback or a precipice listener may have stopped the run
    // just above.
    if (_isMoving && _pawn) {
        _pawn->SetTilt(_axisSpeed * _currentAxis);
        _pawn->SetSpeed(_currentSpeed);
    }
}

void CharMovement::MoveToPointStep() {
    const bool passed =
        _isMoveForward ? _targetDistance < _distanceTraveled : _targetDistance > _distanceTraveled;
    if (passed) {
        // Arrival is noticed only once the distance is beyond the target, so the overshoot is
        // taken back here.
        _distanceTraveled = _targetDistance;
        // Cleared before the call, so a callback that asks for a new walk keeps it.
        std::function<void()> callback = std::move(_moveToPointCallback);
        _moveToPointCallback = nullptr;
        _isMovingToPoint = false;
        if (callback) callback();
        return;
    }
    // The target speed shrinks with the distance left: with a limit of 10, 25 left gives 10 and 4
    // left gives 4.
    const float remaining = std::min(std::fabs(_targetDistance - _distanceTraveled), _maxSpeed);
    _speed = _isMoveForward ? remaining : -remaining;
    // _axis is a displacement per frame, hence DeltaTime: 2 off target, a controller speed of 5
    // and a 0.02 s frame give 0.2, which PathStep turns back into a rate of 10.
    if (!Mathf::Approximately(_currentAxisPosition, _targetAxis))
        _axis = (_targetAxis - _currentAxisPosition) * DeltaTime() * _controllerAxisSpeed;
}

void CharMovement::SpeedStep() {
    const float step = _acceleration * DeltaTime();
    // No snapping: at cruising speed the value keeps stepping across the target.
    if (_currentSpeed > _speed)
        _currentSpeed -= step;
    else
        _currentSpeed += step;
    ReportSpeed(_currentSpeed);
}

void CharMovement::PathStep() {
    const float dt = DeltaTime();
    // Taken before the distance advances, so the side step is tested at the spot where the frame
    // began.
    const glm::vec3 p = PathManager::GetPositionOnPath(_distanceTraveled);
    SpeedStep();
    _distanceTraveled += _currentSpeed * dt;
    // The input is a displacement per frame; a paused frame has no rate to derive from it.
    if (dt <= 0.f) return;
    const float rate = _axis / dt;
    // Closes part of the gap to the wanted rate each frame, a tenth of it at 0.02 s, so jerky
    // input becomes a smooth slide.
    _currentAxis = Mathf::Lerp(_currentAxis, rate, dt * kAxisSmoothing);
    const float offset = Mathf::Clamp(_currentAxisPosition + _currentAxis * _axisSpeed * dt, -_width, _width);
    const glm::vec3 right = transform ? transform->right() : glm::vec3(1.f, 0.f, 0.f);
    // Subtracting right makes a positive offset lie to the left, as in PlaceTransform.
    const glm::vec3 from = p - right * _currentAxisPosition;
    const glm::vec3 to = p - right * offset;
    if (CanMoveSide(from, to)) _currentAxisPosition = offset;
}

bool CharMovement::CanMoveSide(const glm::vec3& from, const glm::vec3& to) {
    engine::RaycastHit a;  // a miss leaves it empty: no collider, point at the origin
    CastGround(from, a);
    engine::RaycastHit b;
    if (!CastGround(to, b)) {
        _isInAir = true;
        return false;
    }
    // On one collider a height difference is a slope, not a step, so it neither blocks nor starts
    // a fall.
    if (a.collider == b.collider) return true;
    if (a.point.y > b.point.y) {
        _isInAir = true;  // a step down: the character drops onto the lower ground
        return true;
    }
    if (b.point.y > a.point.y) return false;  // a higher surface stops it like a wall
    return true;
}

void CharMovement::PlaceTransform() {
    engine::Transform* moved = transform.get();
    if (!moved) return;
    const float dt = DeltaTime();
    const glm::vec3 t =
        PathManager::GetPositionOnPath(_distanceTraveled) - moved->right() * _currentAxisPosition;
    engine::RaycastHit hit;
    if (CastGround(t, hit)) {
        // Falls only when the flag was raised by a side step; otherwise the character is set onto
        // the ground at once, downhill too.
        if (_isInAir && _currentPosY > hit.point.y) {
            _currentVelocityY += dt * -kFallAcceleration;
            _currentPosY += _currentVelocityY * dt;
        } else {
            _isInAir = false;
            _currentVelocityY = 0.f;
            // The path's height is a floor: ground at 1 under a path at 1.2 gives 1.2.
            _currentPosY = std::max(hit.point.y, t.y);
        }
    } else if (IsFlying) {
        _currentVelocityY = 0.f;
        _currentPosY = t.y;  // the path's own height carries a flight over gaps
    } else if (_isMoving) {
        OnOverThePrecipice.Invoke();
        ReportSpeed(0.f);
    }
    // Only the heading comes from the path; pitch and roll stay as they are.
    const glm::vec3 euler = engine::Rotation::ToEuler(moved->rotation());
    const float heading = engine::Rotation::ToEuler(PathManager::GetRotationOnPath(_distanceTraveled)).y;
    moved->SetPositionAndRotation(glm::vec3(t.x, _currentPosY, t.z),
                                  engine::Rotation::Euler(euler.x, heading, euler.z));
}

// The ray starts 10 above the point and is 100 long, so it finds ground down to 90 below it.
bool CharMovement::CastGround(const glm::vec3& at, engine::RaycastHit& hit) const {
    return engine::Physics::Raycast(at + glm::vec3(0.f, kRayHeight, 0.f), glm::vec3(0.f, -1.f, 0.f),
                                    kRayLength, raycastLayer, hit);
}

void CharMovement::ReportSpeed(float speed) const {
    GameEventManager::Instance().OnPlayerSpeedUpdated(speed);
}
