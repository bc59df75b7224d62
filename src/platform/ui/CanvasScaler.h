#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,  // scaleFactor as set
    ScaleWithScreenSize,
};

// Picks the canvas scale factor from the screen size. With ScaleWithScreenSize the canvas is laid
// out for referenceResolution and scaled to the screen: matchWidthOrHeight 0 keeps the reference
// width across the screen, 1 the reference height, and values between blend the two
// logarithmically (so 0.5 sits halfway in scale, whichever way the screen differs).
class CanvasScaler final : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    float scaleFactor = 1.f;  // for ConstantPixelSize

    float ScaleFactorFor(const glm::vec2& screen) const;
    static float ScaleWithScreenSize(const glm::vec2& screen, const glm::vec2& reference, float match);
};

}  // namespace engine
