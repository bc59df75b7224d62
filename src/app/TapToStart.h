#pragma once
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

class GameController;

// The window's stand-in for the start and result screens: they are what turn the player's touches
// into the hub's first tap and its continue/restart buttons, and until the game has them, the front
// end does it, so that a click starts the run, dragging steers, and once the level is over a click
// plays on (a won level continues, a lost one restarts from its last checkpoint).
// The first tap once per level: a level that has started, ended or not, never hears it again; a
// reloaded level is a new level. The end of a level is shown for a moment before a click counts.
class TapToStart final : public engine::EngineSystem {
public:
    // After input was sampled, before the frame's updates read it.
    void FrameStart(float unscaledDeltaTime) override;

private:
    engine::Ref<GameController> _startedLevel;
};
