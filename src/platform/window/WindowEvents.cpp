/*
 * Drains SDL's queue into pointer and button events for Input and keeps the flags that decide
 * whether the game is paused. Pump sends each event through Handle, which changes the flags, and
 * then calls OnPauseChange if paused() came out different. Mouse and finger share _last and shut
 * each other out: the one that goes down first owns the pointer until it lifts or a pause cancels
 * it.
 */
#include "platform/window/WindowEvents.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"

namespace engine {

glm::ivec2 WindowEvents::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// Pixels the picture is drawn in, which differ from window units on a high-DPI screen.
glm::ivec2 WindowEvents::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

// Scales window units to drawable pixels and flips y, since SDL counts it from the top. In a 400
// by 300 window drawn at 800 by 600, (100, 50) gives (200, (300 - 50) * 2) = (200, 500). A side of
// zero keeps scale 1, so nothing divides by zero.
glm::vec2 WindowEvents::FromWindow(float x, float y) const {
    const glm::ivec2 win = WindowSize(), px = DrawableSize();
    const float sx = win.x > 0 ? static_cast<float>(px.x) / static_cast<float>(win.x) : 1.f;
    const float sy = win.y > 0 ? static_cast<float>(px.y) / static_cast<float>(win.y) : 1.f;
    return {x * sx, (static_cast<float>(win.y) - y) * sy};
}

// SDL gives touches as fractions of the window, so the window size is not needed: (0.25, 0.25) at
// 800 by 600 pixels gives (200, 450).
glm::vec2 WindowEvents::FromNormalized(float x, float y) const {
    const glm::ivec2 px = DrawableSize();
    return {x * static_cast<float>(px.x), (1.f - y) * static_cast<float>(px.y)};
}

bool WindowEvents::Pump(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Compared around each event, not once per call, so focus lost and regained within one
        // Pump still flushes and cancels.
        const bool wasPaused = paused();
        Handle(e, input);
        if (paused() != wasPaused) OnPauseChange(wasPaused, input);
    }
    return !_quit;
}

void WindowEvents::OnPauseChange(bool wasPaused, Input& input) {
    if (!wasPaused) {
        // Whatever happens next (the app killed in the background), what was saved is on disk.
        PlayerPrefs::Flush();
        // The release may never arrive while paused, so a held press ends with Cancel at its last
        // position. With both flags cleared, a late button-up or finger-up fails its check in
        // Handle.
        if (_mouseDown || _fingerDown) input.PushPointer({PointerEvent::Type::Cancel, _last});
        _mouseDown = _fingerDown = false;
        Log::Info("paused");
    } else {
        Log::Info("resumed");
    }
}

void WindowEvents::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            // Does not stop the loop: events behind it are still handled, and nothing resets the
            // flag.
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            _background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _background = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _focused = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _focused = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    _minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    _minimized = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _fingerDown)
                break;
            _mouseDown = true;
            _last = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input.PushPointer({PointerEvent::Type::Down, _last});
            break;
        case SDL_MOUSEMOTION:
            // No button is needed here, so hovering sends Move as well.
            if (e.motion.which == SDL_TOUCH_MOUSEID || _fingerDown) break;
            _last = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input.PushPointer({PointerEvent::Type::Move, _last});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown)
                break;
            _mouseDown = false;
            _last = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input.PushPointer({PointerEvent::Type::Up, _last});
            break;
        case SDL_FINGERDOWN:
            // Only the first finger counts; the others rest until it lifts.
            if (_fingerDown || _mouseDown) break;
            _fingerDown = true;
            _finger = e.tfinger.fingerId;
            _last = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.PushPointer({PointerEvent::Type::Down, _last});
            break;
        case SDL_FINGERMOTION:
            if (!_fingerDown || e.tfinger.fingerId != _finger) break;
            _last = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.PushPointer({PointerEvent::Type::Move, _last});
            break;
        case SDL_FINGERUP:
            if (!_fingerDown || e.tfinger.fingerId != _finger) break;
            _fingerDown = false;
            _last = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.PushPointer({PointerEvent::Type::Up, _last});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Drops auto-repeat, so a held key gives one press and one release.
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            // Space pushes two buttons, this one and its SDL name below.
            if (e.key.keysym.sym == SDLK_SPACE) input.PushButton("Jump", down);
            // Every key is a button by its SDL name too, for developer shortcuts.
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (name && *name) input.PushButton(name, down);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
