#pragma once
#include "common/SceneSingleton.h"
#include "platform/core/Signal.h"

// Turns the one finger into the hero's two commands: how far it slid sideways since the last
// frame (in screen widths, positive to the left) and an attack request for every new touch. It
// reads the touch on the hub's AfterUpdated, after the movement has taken this frame's step.
class CharInput : public SceneSingleton<CharInput> {
public:
    engine::Signal<CharInput, float> OnMoveAxis;
    engine::Signal<CharInput> OnAttacking;

    // All four look at the first touch only; without a touch they are false, or 0.
    bool IsPointerDown() const;
    // A touch the system cancelled counts as lifted: a finger that was taken away mid-drag must
    // not leave the hero steering against a phantom position.
    bool IsPointerUp() const;
    bool IsAttackingPointerUp() const;
    // The touch's x as a fraction of the screen width.
    float Axis() const;

    void Start() override;
    void OnDestroy() override;

private:
    void FrameStep();

    bool _isPressed = false;
    float _previousAxisPoint = 0.f;
    bool _subscribed = false;
};
