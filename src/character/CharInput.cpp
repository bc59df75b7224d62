/*
 * Polls the first touch once per frame and turns it into signals. Start hooks FrameStep to the hub
 * and OnDestroy unhooks it; in between, the press flag and the last x carry a drag from frame to
 * frame.
 */
#include "character/CharInput.h"

#include "common/GameEventManager.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace {

bool FirstTouchIn(engine::TouchPhase phase) {
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == phase;
}

}  // namespace

bool CharInput::IsPointerDown() const { return FirstTouchIn(engine::TouchPhase::Began); }

bool CharInput::IsPointerUp() const {
    return FirstTouchIn(engine::TouchPhase::Ended) || FirstTouchIn(engine::TouchPhase::Canceled);
}

bool CharInput::IsAttackingPointerUp() const { return IsPointerDown(); }

float CharInput::Axis() const {
    if (engine::Input::touchCount() == 0) return 0.f;
    return engine::Input::GetTouch(0).position.x / static_cast<float>(engine::Screen::width());
}

void CharInput::Start() {
    GameEventManager::Instance().AfterUpdated.Add(this, &CharInput::FrameStep);
    _subscribed = true;
}

void CharInput::OnDestroy() {
    if (_subscribed && GameEventManager::IsExist())
        GameEventManager::Instance().AfterUpdated.Remove(this, &CharInput::FrameStep);
    _subscribed = false;
}

void CharInput::FrameStep() {
    if (IsPointerDown()) {
        // The drag is measured from where the finger landed, so its first frame sends 0 instead of
        // a jump.
        _previousAxisPoint = Axis();
        _isPressed = true;
    }
    if (IsPointerUp()) {
        // CharMovement keeps its last axis until it is given another, so lifting has to send a 0.
        OnMoveAxis.Invoke(0.f);
        _isPressed = false;
    } else if (_isPressed) {
        const float x = Axis();
        // Old minus new makes left positive: sliding from 0.6 to 0.5 sends 0.1.
        OnMoveAxis.Invoke(_previousAxisPoint - x);
        _previousAxisPoint = x;
    }
    // Every new touch asks for a blow; outside the fight the character ignores it.
    if (IsAttackingPointerUp()) OnAttacking.Invoke();
}
