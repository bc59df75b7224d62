/*
 * Turns queued pointer and button events into one stable input state per frame, which the static
 * reads look up on the current engine's instance. Sources push events while Sample pumps them;
 * Sample then ages the old touch, consumes pointer events until the phase is settled, and applies
 * the button events. Reads between two Sample calls therefore agree with each other, and pushed
 * events show only after the next Sample.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {
namespace {
Input& Current() { return Engine::Current().input(); }
}  // namespace

int Input::touchCount() {
    const Input& in = Current();
    return in._hasTouch && !in._covered ? 1 : 0;
}

Touch Input::GetTouch(int index) { return touchCount() > 0 ? GetRawTouch(index) : Touch{}; }

int Input::rawTouchCount() { return Current()._hasTouch ? 1 : 0; }

Touch Input::GetRawTouch(int index) {
    const Input& in = Current();
    return (index == 0 && in._hasTouch) ? in._touch : Touch{};
}

// Only the reads are masked; sampling goes on. A finger that went down under the cover and is
// still held when it lifts appears without a Began.
void Input::SetCovered(bool covered) { Current()._covered = covered; }
bool Input::IsCovered() { return Current()._covered; }

bool Input::GetMouseButton(int button) {
    const Input& in = Current();
    // A released touch still counts for one frame, so the phase must be checked too.
    return button == 0 && touchCount() > 0 && in._touch.phase != TouchPhase::Ended &&
           in._touch.phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int button) {
    const Input& in = Current();
    return button == 0 && touchCount() > 0 && in._touch.phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
    const Input& in = Current();
    return button == 0 && touchCount() > 0 &&
           (in._touch.phase == TouchPhase::Ended || in._touch.phase == TouchPhase::Canceled);
}
glm::vec2 Input::mousePosition() { return Current()._mouse; }

const Input::Button* Input::FindButton(const std::string& name) const {
    // The returned pointer lasts only until _buttons next grows or is cleared.
    for (const Button& b : _buttons)
        if (b.name == name) return &b;
    return nullptr;
}
bool Input::GetButton(const std::string& name) {
    const Button* b = Current().FindButton(name);
    return b && b->held;
}
bool Input::GetButtonDown(const std::string& name) {
    const Input& in = Current();
    const Button* b = in.FindButton(name);
    // The edge holds until the next Sample changes _frame.
    return b && b->downFrame == in._frame;
}
bool Input::GetButtonUp(const std::string& name) {
    const Input& in = Current();
    const Button* b = in.FindButton(name);
    return b && b->upFrame == in._frame;
}

void Input::PushPointer(PointerEvent event) { _queue.push_back(event); }
void Input::PushButton(const std::string& name, bool down) { _buttonQueue.push_back({name, down}); }
// The pointer is not owned: a source must be removed before it is destroyed.
void Input::AddSource(InputSource* source) { _sources.push_back(source); }
void Input::RemoveSource(InputSource* source) { std::erase(_sources, source); }

// Sources, the mouse position and the frame number survive. A release arriving for a forgotten
// button is ignored, as its new entry is not held.
void Input::Reset() {
    _queue.clear();
    _buttonQueue.clear();
    _buttons.clear();
    _pressed = false;
    _hasTouch = false;
    _covered = false;
    _touch = Touch{};
}

void Input::Sample(int frame) {
    _frame = frame;
    // Iterates over a copy, so a Pump that adds or removes sources cannot invalidate the loop.
    for (InputSource* s : std::vector<InputSource*>(_sources)) s->Pump(*this);

    // The touch of the previous frame: a finished touch disappears, a held one stands still.
    if (_hasTouch) {
        if (_touch.phase == TouchPhase::Ended || _touch.phase == TouchPhase::Canceled) {
            _hasTouch = false;
        } else {
            _touch.phase = TouchPhase::Stationary;
        }
    }
    const glm::vec2 before = _touch.position;
    bool began = false, finished = false;
    std::size_t used = 0;
    for (; used < _queue.size(); ++used) {
        const PointerEvent& e = _queue[used];
        // One release per frame: later events stay queued. Down, Move, Up, Down in one batch gives
        // Began at the moved position, then Ended, then a new Began.
        if (finished) break;
        _mouse = e.position;
        if (e.type == PointerEvent::Type::Down) {
            if (_pressed) continue;
            _pressed = true;
            _hasTouch = true;
            began = true;
            _touch = Touch{0, e.position, glm::vec2(0.f), TouchPhase::Began};
        } else if (e.type == PointerEvent::Type::Move) {
            // Moves without a press only update the mouse position.
            if (!_pressed) continue;
            _touch.position = e.position;
            if (!began) _touch.phase = TouchPhase::Moved;
        } else {
            if (!_pressed) continue;
            // Keep Began visible for one frame; the release lands next frame.
            if (began) break;
            _pressed = false;
            _touch.position = e.position;
            _touch.phase = e.type == PointerEvent::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            finished = true;
        }
    }
    // Drops just the consumed events; a break leaves its own event at the front.
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(used));
    if (_hasTouch) {
        _touch.deltaPosition = began ? glm::vec2(0.f) : _touch.position - before;
        // Moves that cancel out within the frame count as standing still.
        if (_touch.phase == TouchPhase::Moved && _touch.deltaPosition == glm::vec2(0.f))
            _touch.phase = TouchPhase::Stationary;
    }

    for (const ButtonEvent& e : _buttonQueue) {
        auto it =
            std::find_if(_buttons.begin(), _buttons.end(), [&](const Button& b) { return b.name == e.name; });
        if (it == _buttons.end()) {
            _buttons.push_back(Button{e.name});
            it = _buttons.end() - 1;
        }
        // Only changes of state stamp a frame, so repeated downs give one edge. Unlike a tap, a
        // button pressed and released in one batch reports both edges in the same frame and is
        // never seen held.
        if (e.down && !it->held) {
            it->held = true;
            it->downFrame = frame;
        } else if (!e.down && it->held) {
            it->held = false;
            it->upFrame = frame;
        }
    }
    _buttonQueue.clear();
}

}  // namespace engine
