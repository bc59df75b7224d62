#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

// Plays a timeline of pointer and button events, each on the frame it is written for. Tests and
// replays drive the game through it, down the same path as the mouse.
class ScriptedInputSource final : public InputSource {
public:
    void Pointer(int frame, PointerEvent::Type type, glm::vec2 position);
    void Button(int frame, const std::string& name, bool down);
    // Down on `frame`, up on the next frame.
    void Tap(int frame, glm::vec2 position);
    // Down on `frame`, moves in even steps for `frames` frames, up on the frame after.
    void Drag(int frame, glm::vec2 from, glm::vec2 to, int frames);

    void Pump(Input& input) override;
    bool Finished() const { return _next >= _events.size(); }
    // The frame of the last scripted event.
    int lastFrame() const;

private:
    struct Item {
        int frame;
        bool isButton;
        PointerEvent pointer;
        std::string button;
        bool down;
    };
    void Insert(Item item);

    std::vector<Item> _events;  // sorted by frame, stable for equal frames
    std::size_t _next = 0;
};

}  // namespace engine
