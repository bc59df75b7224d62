/*
 * Turns a screen size into a canvas scale, either fixed or blended from the width and height
 * ratios.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleWithScreenSize(const glm::vec2& screen, const glm::vec2& reference, float match) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    // A 2160x1920 screen on a 1080x1920 reference gives logs 1 and 0; match 0.5 then yields 2^0.5,
    // about 1.41.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float t = std::clamp(match, 0.f, 1.f);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float CanvasScaler::ScaleFactorFor(const glm::vec2& screen) const {
    const float s = uiScaleMode == CanvasScaleMode::ConstantPixelSize
                        ? scaleFactor
                        : ScaleWithScreenSize(screen, referenceResolution, matchWidthOrHeight);
    // Canvas divides by this factor, so zero, negative and NaN results become the small floor.
    return s > 1e-6f ? s : 1e-6f;
}

}  // namespace engine
