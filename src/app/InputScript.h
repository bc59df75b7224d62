#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace engine {
class ScriptedInputSource;
}

// Touches written down by frame, for screenshots and bots (--input FILE). One touch a line:
//   FRAME down|move|up X Y
// FRAME counts the game's frames from 1; X and Y are window pixels from the top-left corner, as a
// mouse pointer reports them. A '#' starts a comment; blank lines are skipped. Lines come in frame
// order and follow what one finger can do: down, then moves, then up.
class InputScript {
public:
    struct Touch {
        int frame = 1;
        engine::PointerEvent::Type type = engine::PointerEvent::Type::Down;
        glm::vec2 window{0.f};  // window pixels, top-left origin
        int line = 0;
    };

    // `name` is what errors call the text ("taps.txt:3: ...").
    static bool Parse(std::string_view text, const std::string& name, InputScript& out, std::string& error);
    static bool Load(const std::filesystem::path& file, InputScript& out, std::string& error);

    // Schedules every touch on `source`, turned into the engine's drawable pixels from the lower-left
    // the way the mouse is, for a window of `windowSize` units drawn at `drawableSize` pixels.
    void ScheduleOn(engine::ScriptedInputSource& source, glm::ivec2 windowSize,
                    glm::ivec2 drawableSize) const;

    const std::vector<Touch>& touches() const { return _touches; }

private:
    std::vector<Touch> _touches;
};
