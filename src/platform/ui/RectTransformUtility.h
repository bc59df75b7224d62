#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class RectTransform;

// Where interface elements are on the canvas and the screen. An element's space has its pivot at
// the origin; its place in the parent comes from the RectTransform and its rotation and scale
// from the Transform (a rotation about y or x shows as the squashed picture it gives head on).
struct RectTransformUtility {
    // 2D affine matrix from the element's space to its root canvas's space.
    static glm::mat3 ElementToCanvas(const RectTransform& element);
    // From the element's space to screen pixels (origin lower left), through its canvas.
    static glm::mat3 ElementToScreen(const RectTransform& element, const Canvas& canvas);
    // The screen point in the element's space; false when the element is squashed flat.
    static bool ScreenPointToLocalPoint(const RectTransform& element, const Canvas& canvas,
                                        const glm::vec2& screen, glm::vec2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& element, const Canvas& canvas,
                                             const glm::vec2& screen);
};

}  // namespace engine
