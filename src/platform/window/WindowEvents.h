#pragma once
#include <SDL.h>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

namespace engine {

class Input;

// Turns the window's events into the game's input and tells when the game should pause.
// The mouse is the one finger (left button); a touch screen works too, and the mouse events SDL
// makes up from touches are dropped so a tap never counts twice. Positions are drawable pixels
// from the lower-left corner. Pausing (focus lost, minimised, sent to the background) flushes the
// store, so what was saved survives the app being killed there.
class WindowEvents {
public:
    // The window is not owned; it must outlive this.
    explicit WindowEvents(SDL_Window* window) : _window(window) {}

    // Handles every waiting event; false once the player closed the window.
    bool Pump(Input& input);
    // Minimised, in the background or without focus.
    bool paused() const { return _minimized || _background || !_focused; }

private:
    void Handle(const SDL_Event& e, Input& input);
    void OnPauseChange(bool wasPaused, Input& input);
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromNormalized(float x, float y) const;

    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;

    SDL_Window* _window;
    bool _quit = false;
    bool _focused = true;
    bool _minimized = false;
    bool _background = false;
    bool _mouseDown = false;
    bool _fingerDown = false;
    SDL_FingerID _finger = 0;
    glm::vec2 _last{0.f};
};

}  // namespace engine
