#pragma once
#include "core/Component.h"

// Screens narrower than 9:16 keep the reference width, so nothing is cut off at the sides; wider
// ones keep the reference height.
class CanvasScaleController : public engine::Component {
public:
    void Awake() override;
    // The scaler's match value for a screen: 0 (width) below the 9:16 aspect, else 1 (height).
    static float MatchFor(float screenWidth, float screenHeight);
};
