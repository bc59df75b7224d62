/*
 * Keeps scripted input in a list and hands it to Input when its frame comes. The scheduling calls
 * all go through Insert, and Pump moves _next past what it has delivered, so each event plays
 * once.
 */
#include "platform/input/ScriptedInputSource.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {

void ScriptedInputSource::Insert(Item item) {
    // Only the part not yet played is searched, so an event for a past frame lands at or after
    // _next and plays at the next Pump.
    auto at = std::upper_bound(_events.begin() + static_cast<std::ptrdiff_t>(_next), _events.end(),
                               item.frame, [](int f, const Item& i) { return f < i.frame; });
    _events.insert(at, std::move(item));
}

void ScriptedInputSource::Pointer(int frame, PointerEvent::Type type, glm::vec2 position) {
    Insert(Item{frame, false, PointerEvent{type, position}, {}, false});
}

void ScriptedInputSource::Button(int frame, const std::string& name, bool down) {
    Insert(Item{frame, true, {}, name, down});
}

void ScriptedInputSource::Tap(int frame, glm::vec2 position) {
    Pointer(frame, PointerEvent::Type::Down, position);
    Pointer(frame + 1, PointerEvent::Type::Up, position);
}

void ScriptedInputSource::Drag(int frame, glm::vec2 from, glm::vec2 to, int frames) {
    Pointer(frame, PointerEvent::Type::Down, from);
    for (int i = 1; i <= frames; ++i) {
        // A drag at frame 10 over 4 frames moves on 11 to 14 with t from 0.25 to 1, then releases
        // on 15.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Pointer(frame + i, PointerEvent::Type::Move, from + (to - from) * t);
    }
    Pointer(frame + frames + 1, PointerEvent::Type::Up, to);
}

int ScriptedInputSource::lastFrame() const { return _events.empty() ? 0 : _events.back().frame; }

void ScriptedInputSource::Pump(Input& input) {
    // Sampling happens with the new frame's number already counted.
    const int frame = Time::frameCount();
    // The <= also delivers events whose exact frame was skipped.
    while (_next < _events.size() && _events[_next].frame <= frame) {
        const Item& e = _events[_next++];
        if (e.isButton) {
            input.PushButton(e.button, e.down);
        } else {
            input.PushPointer(e.pointer);
        }
    }
}

}  // namespace engine
