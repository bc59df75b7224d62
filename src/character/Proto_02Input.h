#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "tween/EasingFunctions.h"

class VirtualStick;

namespace Proto_02 {

// A general touch reader: a drag past a small threshold becomes stick movement, shown by the
// virtual stick under the finger, and the cursor's frame-to-frame motion is reported with a push
// at the screen edges. Full-screen menus block it while they are open (blocks nest).
class Input : public engine::Component {
public:
    engine::Signal<Input, glm::vec3> OnMove;  // stick vector as (x, 0, y)
    engine::Signal<Input> OnStartMoving;
    engine::Signal<Input> OnStopMoving;
    engine::Signal<Input, glm::vec3> OnMoveDelta;  // cursor motion in screen widths, with edge push
    EasingFunctions inputFunction = EasingFunctions::Linear;
    float movingThreshold = 0.1f;  // stick units
    bool isEnabled = true;
    float deltaMoveOffset = 0.05f;  // edge margin, fraction of the screen width
    float deltaMoveOffsetSpeed = 0.1f;
    engine::Prefab virtualStickTemplate;
    bool isStickEnable = true;
    float virtualStickSize = 2.f;  // stick radius, fraction of the screen width

    Input();
    // The most recently constructed reader, or null once it is gone.
    static Input* instance();

    bool CursorDown() const;
    // A cancelled touch ends the drag as a lifted one does.
    bool CursorUp() const;
    // In pixels, as (x, y, 0); zero without a touch.
    glm::vec3 CursorPosition() const;
    bool IsMoving() const { return _isMoving; }
    int BlocksCount() const { return _blocksCount; }
    VirtualStick* Stick() const { return _virtualStick.get(); }

    // false opens a block, true closes one; the reader runs again when every block is closed.
    // (Not the component's own enable switch, which this hides on purpose.)
    void SetEnabled(bool newEnabled);

    void Start() override;
    void Update() override;

private:
    void BeginMove();
    void EndMove();
    void StickStep(const glm::vec3& v);
    void DeltaStep(const glm::vec3& cursor);
    void HideStick();

    bool _isCursorDown = false;
    bool _isMoving = false;
    bool _isMovingThresholdExceeded = false;
    bool _isStickInitiated = false;
    glm::vec3 _startPosition{0.f};
    glm::vec3 _previousPosition{0.f};
    engine::Ref<VirtualStick> _virtualStick;
    int _blocksCount = 0;
};

}  // namespace Proto_02
