#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>

#include "character/CharMovementData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

namespace engine {
class Transform;
struct RaycastHit;
}  // namespace engine
class Pawn;

// Runs a character along the level's path: the distance travelled, a sideways offset from the
// centre line that the player steers, a forward speed that follows its target at a fixed
// acceleration, and a height found by ground rays. Ground that ends under the character while it
// runs (and does not fly) raises OnOverThePrecipice. Everything happens on the hub's Updated.
class CharMovement : public engine::Component {
public:
    static constexpr float kRayHeight = 10.f;
    static constexpr float kRayLength = 100.f;
    static constexpr float kFallAcceleration = 9.98f * 2.f;
    static constexpr float kAxisSmoothing = 5.f;

    // The object placed on the path. Named as the design data names it; it hides the component's
    // own transform(), which is reached through gameObject() here. Unset means this object.
    engine::Ref<engine::Transform> transform;
    std::uint32_t raycastLayer = 0xFFFFFFFFu;
    engine::Signal<CharMovement> OnOverThePrecipice;
    bool IsFlying = false;
    float SpeedModifier = 0.f;  // summed by the character; the run does not read it

    float DeltaTime() const;
    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTraveled() const { return _distanceTraveled; }
    float CurrentAxisPosition() const { return _currentAxisPosition; }
    bool IsMoving() const { return _isMoving; }
    bool IsMovingToPoint() const { return _isMovingToPoint; }

    void Initiate(const CharMovementData& charMovementData, Pawn* pawn);
    void StartMoving(float speedMultiplier);
    void StopMoving();
    // axisSpeed is a sideways displacement for this frame; positive goes left.
    void Move(float axisSpeed, float speedMultiplier);
    void SetSpeed(float speed);
    void SetPosition(float distanceOnPath);
    // Walks to the distance and sideways offset and calls back once on arrival. Asking for where
    // the character already stands does nothing and never calls back.
    void MoveToPoint(float distanceOnPath, float axis, std::function<void()> callBack);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FrameStep();
    void MoveToPointStep();
    void PathStep();
    void SpeedStep();
    bool CanMoveSide(const glm::vec3& from, const glm::vec3& to);
    void PlaceTransform();
    bool CastGround(const glm::vec3& at, engine::RaycastHit& hit) const;
    void ReportSpeed(float speed) const;

    engine::Ref<Pawn> _pawn;
    bool _isMoving = false;
    float _speed = 0.f;
    float _maxSpeed = 0.f;
    float _currentSpeed = 0.f;
    float _acceleration = 0.f;
    float _axis = 0.f;
    float _axisSpeed = 0.f;
    float _controllerAxisSpeed = 0.f;
    float _currentAxis = 0.f;
    float _currentAxisPosition = 0.f;
    float _width = 0.f;
    bool _isMovingToPoint = false;
    bool _isMoveForward = false;
    float _targetDistance = 0.f;
    float _targetAxis = 0.f;
    std::function<void()> _moveToPointCallback;
    float _distanceTraveled = 0.f;
    float _currentPosY = 0.f;
    float _currentVelocityY = 0.f;
    bool _isInAir = false;
    bool _subscribed = false;
};
