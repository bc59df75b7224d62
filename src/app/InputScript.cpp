/*
 * Reads a script of one-finger touches and plays it into a scripted input source. Load checks the
 * file and hands its text to Parse, which checks each line and stores the touches in frame order
 * with positions still in window pixels. ScheduleOn converts the positions later, when the window
 * and drawable sizes are known.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/content/InputLimits.h"
#include "platform/input/ScriptedInputSource.h"

namespace {

using Type = engine::PointerEvent::Type;

// Splits on runs of blanks and never yields an empty word. Carriage returns count as blanks, so
// files with Windows line ends parse the same. The words are views into `line` and last only as
// long as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number, so "12px" fails instead of giving 12.
template <class T>
bool Number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool TypeNamed(std::string_view word, Type& out) {
    if (word == "down") {
        out = Type::Down;
    } else if (word == "move") {
        out = Type::Move;
    } else if (word == "up") {
        out = Type::Up;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool InputScript::Parse(std::string_view text, const std::string& name, InputScript& out,
                        std::string& error) {
    out = InputScript{};
    int lineNumber = 0;
    // Frames may repeat but not go back, so several touches can share a frame; starting at 1
    // matches the lowest frame allowed.
    int lastFrame = 1;
    bool down = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline the rest of the text is the last line. With one, nothing remains
        // after it, so no extra empty line is counted.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines count too, which keeps the numbers in messages equal to those in
        // an editor.
        if (++lineNumber > static_cast<int>(engine::InputLimits::kScriptLines)) {
            error = name + ": more than " + std::to_string(engine::InputLimits::kScriptLines) +
                    " lines, more than a script of touches may have";
            return false;
        }
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;

        const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        if (words.size() != 4) {
            std::string got;
            for (std::string_view w : words) got += (got.empty() ? "" : " ") + std::string(w);
            error =
                where + "expected 'FRAME down|move|up X Y', got '" + engine::InputLimits::Excerpt(got) + "'";
            return false;
        }
        Touch touch;
        touch.line = lineNumber;
        if (!Number(words[0], touch.frame) || touch.frame < 1) {
            error = where + "the frame must be a whole number from 1 on, not '" +
                    engine::InputLimits::Excerpt(words[0]) + "'";
            return false;
        }
        if (touch.frame < lastFrame) {
            error = where + "frame " + std::to_string(touch.frame) + " comes after frame " +
                    std::to_string(lastFrame) + "; touches are listed in frame order";
            return false;
        }
        if (!TypeNamed(words[1], touch.type)) {
            error = where + "the touch must be down, move or up, not '" +
                    engine::InputLimits::Excerpt(words[1]) + "'";
            return false;
        }
        for (int axis = 0; axis < 2; ++axis) {
            const std::string_view w = words[2 + static_cast<std::size_t>(axis)];
            float v = 0.f;
            // "inf" and "nan" are read as valid floats, so they have to be refused separately.
            if (!Number(w, v) || !std::isfinite(v)) {
                error = where + "the " + (axis == 0 ? "x" : "y") +
                        " position must be a number of pixels, not '" + engine::InputLimits::Excerpt(w) + "'";
                return false;
            }
            touch.window[axis] = v;
        }
        // One finger: what it cannot do is a mistake in the script, not something to guess about.
        if (touch.type == Type::Down && down) {
            error = where + "'down' while the finger is already down (lift it with 'up' first)";
            return false;
        }
        if (touch.type != Type::Down && !down) {
            error = where + "'" + engine::InputLimits::Excerpt(words[1]) +
                    "' while no finger is down (start with 'down')";
            return false;
        }
        // A move leaves the finger down; only an up lifts it. A script may end with the finger
        // still down.
        down = touch.type != Type::Up;
        lastFrame = touch.frame;
        out._touches.push_back(touch);
    }
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string& error) {
    std::error_code ec;
    std::ifstream in;
    // Some systems let a folder be opened as a stream, so only a regular file is opened. The error
    // code form makes a missing file a plain false instead of an exception.
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Checked before reading, so an oversized file never gets loaded into memory.
    if (const auto size = std::filesystem::file_size(file, ec);
        !ec && size > engine::InputLimits::kScriptBytes) {
        error = file.string() + ": " + std::to_string(size) + " bytes is larger than the " +
                std::to_string(engine::InputLimits::kScriptBytes) + " a script of touches may be";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return Parse(text.str(), file.string(), out, error);
}

// Scales window pixels to drawable pixels and turns y over, from measured down from the top to
// measured up from the bottom. With a 400x800 window and an 800x1600 drawable, (100, 200) becomes
// (200, 1200). The flip uses the window height, so it has to come before the scaling. A window
// side of zero gives a scale of 1 and avoids dividing by zero.
void InputScript::ScheduleOn(engine::ScriptedInputSource& source, glm::ivec2 windowSize,
                             glm::ivec2 drawableSize) const {
    const float sx =
        windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.f;
    const float sy =
        windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.f;
    for (const Touch& t : _touches)
        source.Pointer(t.frame, t.type,
                       {t.window.x * sx, (static_cast<float>(windowSize.y) - t.window.y) * sy});
}
