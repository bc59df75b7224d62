#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Graphic;
class RectTransform;

// The root of an interface drawn over the screen (screen-space overlay). Its rectangle is the screen
// divided by the scale factor that a CanvasScaler on the same object picks (1 without one), centred
// on the canvas origin. Canvases draw in sortingOrder, ties in creation order; inside a canvas,
// children draw after (over) their parents and later siblings over earlier ones.
class Canvas final : public Component {
public:
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int value);

    // Screen pixels per canvas unit.
    float scaleFactor() const { return _scaleFactor; }
    // The canvas rectangle in canvas units.
    glm::vec2 size() const;
    // A canvas inside another is part of that one's interface, not a root of its own.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Re-reads the screen size and the scaler, and notices elements below it reordered or
    // re-parented; the canvas does this every frame and before it is drawn or hit-tested.
    void Refresh();
    glm::vec2 ScreenToCanvas(const glm::vec2& screen) const;
    glm::vec2 CanvasToScreen(const glm::vec2& canvas) const;

    // The enabled graphics on active objects of this canvas, in draw order.
    void CollectGraphics(std::vector<Graphic*>& out) const;
    // Every root canvas in draw order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The same into out (cleared first), for callers that keep the vector from frame to frame.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int _sortingOrder = 0;
    float _scaleFactor = 1.f;
    glm::vec2 _screen{0.f};
    std::uint32_t _seenOrder = 0;  // the hierarchy version of its Transform when last refreshed
};

}  // namespace engine
