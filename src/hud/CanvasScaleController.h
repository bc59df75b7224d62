#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"

// Screens narrower than 9:16 keep the reference width, so nothing is cut off at the sides; wider
// ones keep the reference height. The choice follows the screen: a window resized across 9:16
// switches it.
class CanvasScaleController : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    // The scaler's match value for a screen: 0 (width) below the 9:16 aspect, else 1 (height).
    static float MatchFor(float screenWidth, float screenHeight);

private:
    void Apply();

    glm::ivec2 _screen{0};  // the screen size the match value was chosen for
};
