/*
 * Turns the first touch into stick and delta signals, one pass per frame. Update measures the drag
 * from the point where the finger went down, starts the movement once the threshold is passed,
 * runs StickStep and DeltaStep while moving, and only then takes in presses and releases. Start
 * builds the on-screen stick when a template and a UI layer exist; the signals work without it.
 * SetEnabled counts nested blocks and ends a running move when the first one opens.
 */
#include "character/Proto_02Input.h"

#include <glm/geometric.hpp>

#include "character/VirtualStick.h"
#include "hud/CanvasManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Screen.h"
#include "tween/Easings.h"

namespace Proto_02 {
namespace {

// Kept by the engine, so a new engine never hands out the last one's input.
struct LastInput {
    engine::Ref<Input> input;
};

engine::Ref<Input>& LastConstructed() { return engine::Engine::Current().State<LastInput>().input; }

bool FirstTouchIn(engine::TouchPhase phase) {
    // Only touch 0 is read, and the count is tested first because without a touch there is no
    // entry to read.
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == phase;
}

float ScreenWidth() { return static_cast<float>(engine::Screen::width()); }

}  // namespace

Input::Input() { LastConstructed().Reset(this); }

Input* Input::instance() { return LastConstructed().get(); }

bool Input::CursorDown() const { return FirstTouchIn(engine::TouchPhase::Began); }

bool Input::CursorUp() const {
    return FirstTouchIn(engine::TouchPhase::Ended) || FirstTouchIn(engine::TouchPhase::Canceled);
}

glm::vec3 Input::CursorPosition() const {
    if (engine::Input::touchCount() == 0) return glm::vec3(0.f);
    const glm::vec2 p = engine::Input::GetTouch(0).position;
    return glm::vec3(p.x, p.y, 0.f);
}

void Input::Start() {
    engine::RectTransform* layer = CanvasManager::UiHelpersLayer();
    if (!virtualStickTemplate || !layer) return;
    engine::GameObject& overlay = engine::Instantiate(virtualStickTemplate, &layer->transform());
    VirtualStick* created = overlay.GetComponentInChildren<VirtualStick>(true);
    if (!created) return;
    _virtualStick.Reset(created);
    created->Initiate(virtualStickSize);
    // Hidden until BeginMove shows it. The early returns above leave _isStickInitiated false,
    // which keeps the stick from being shown or processed.
    created->Disable();
    _isStickInitiated = true;
}

void Input::Update() {
    if (!isEnabled) return;
    const glm::vec3 cursor = CursorPosition();
    if (_isCursorDown && !_isMovingThresholdExceeded) {
        // The drag in stick units: on a screen 1000 pixels wide with virtualStickSize 2, a drag of
        // 300 pixels gives 0.15 and passes a threshold of 0.1.
        const float drag = glm::length(cursor - _startPosition) / ScreenWidth() / virtualStickSize;
        if (drag > movingThreshold) {
            // OnStartMoving fires in here, so listeners hear the start before the first OnMove,
            // which StickStep sends below in the same frame.
            BeginMove();
            _isMovingThresholdExceeded = true;
        }
    }
    if (_isMoving) {
        StickStep(cursor - _startPosition);
        DeltaStep(cursor);
    }
    // A press is taken in after the movement steps, so its drag is first measured on the next
    // frame, against the new start position.
    if (CursorDown()) {
        _isCursorDown = true;
        _startPosition = cursor;
    }
    // The ended touch is still touch 0 in this frame, so the steps above used its last position
    // and not zero.
    if (CursorUp()) {
        _isCursorDown = false;
        if (_isMoving) EndMove();
    }
    // Stored even while nothing moves, so the first DeltaStep of a move reports one frame's motion
    // and not the whole drag.
    _previousPosition = cursor;
}

void Input::StickStep(const glm::vec3& v) {
    const glm::vec2 flat(v.x, v.y);
    const float length = glm::length(flat);
    glm::vec2 result(0.f);
    // A vector this short has no usable direction, and dividing by its length could divide by
    // zero; the result stays at the centre.
    if (length > 1e-5f) {
        // The response curve shapes the deflection in stick units (0 at the centre, 1 at the rim),
        // the range the curves are made for.
        const float deflection = engine::Mathf::Clamp01(length / ScreenWidth() / virtualStickSize);
        result = flat / length * Easings::Interpolate(deflection, inputFunction);
        const float resultLength = glm::length(result);
        // A curve that returns more than 1 is cut back to the rim, with the direction kept.
        if (resultLength > 1.f) result /= resultLength;
    }
    if (isStickEnable && _isStickInitiated && _virtualStick) _virtualStick->Process(result, _startPosition);
    if (_isMovingThresholdExceeded) OnMove.Invoke(glm::vec3(result.x, 0.f, result.y));
}

void Input::DeltaStep(const glm::vec3& cursor) {
    const float width = ScreenWidth();
    const float height = static_cast<float>(engine::Screen::height());
    glm::vec3 d = (cursor - _previousPosition) / width;
    // Holding the finger at an edge keeps pushing, as if the screen scrolled under it.
    const float margin = deltaMoveOffset * width;
    const float push = engine::Time::deltaTime() * deltaMoveOffsetSpeed * width;
    // With deltaMoveOffset 0.05 and a width of 1000 the margin is 50 pixels, so x above 950 or
    // below 50 pushes. The push replaces the finger's own motion on that axis.
    if (cursor.x > width - margin)
        d.x = push;
    else if (cursor.x < margin)
        d.x = -push;
    if (cursor.y > height - margin)
        d.y = push;
    else if (cursor.y < margin)
        d.y = -push;
    OnMoveDelta.Invoke(d);
}

void Input::BeginMove() {
    if (isStickEnable && _isStickInitiated && _virtualStick) _virtualStick->Enable();
    OnStartMoving.Invoke();
    _isMoving = true;
}

void Input::EndMove() {
    _isMoving = false;
    // This must run before the threshold flag is cleared, because StickStep sends OnMove only
    // while it is set. Listeners so get a last zero vector before OnStopMoving.
    StickStep(glm::vec3(0.f));
    OnStopMoving.Invoke();
    HideStick();
    _isMovingThresholdExceeded = false;
}

void Input::HideStick() {
    if (_virtualStick) _virtualStick->Disable();
}

void Input::SetEnabled(bool newEnabled) {
    if (!newEnabled) {
        if (isEnabled) {
            isEnabled = false;
            if (_isMoving) EndMove();
            // The finger that was down belongs to the menu now; its release will not be seen here.
            _isCursorDown = false;
            _isMovingThresholdExceeded = false;
            HideStick();
        }
        ++_blocksCount;
        return;
    }
    --_blocksCount;
    // Two blocks need two closing calls: the first leaves the count at 1 and the reader off.
    // Holding the count at zero keeps a surplus closing call from cancelling a later block.
    if (_blocksCount <= 0) {
        _blocksCount = 0;
        isEnabled = true;
    }
}

}  // namespace Proto_02
