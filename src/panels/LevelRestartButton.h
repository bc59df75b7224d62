#pragma once
#include "platform/core/Component.h"

// The in-level restart: reports the run as failed, shows the restart interstitial where the gate
// allows, and plays the same level again from the last checkpoint reached. It works once per level
// (a second press during the fade does nothing) and never changes the stored level.
class LevelRestartButton : public engine::Component {
public:
    // The button's click handler.
    void Restart();
    bool IsPressed() const { return _isPressed; }

private:
    bool _isPressed = false;
};
