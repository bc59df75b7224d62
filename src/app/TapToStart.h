#pragma once
#include "core/EngineSystem.h"
#include "core/Ref.h"

class GameController;

// The window's stand-in for the start screen: the start screen is what turns the player's first
// touch in a level into the hub's first tap, and until the game has one, the front end does it, so
// that a click starts the run and dragging steers. Once per level: a level that has started, ended
// or not, never hears it again; a reloaded level is a new level.
class TapToStart final : public engine::EngineSystem {
public:
    // After input was sampled, before the frame's updates read it.
    void FrameStart(float unscaledDeltaTime) override;

private:
    engine::Ref<GameController> _startedLevel;
};
