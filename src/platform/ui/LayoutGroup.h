#pragma once
#include "platform/core/Component.h"

namespace engine {

class RectTransform;

// Base of components that take part in the layout passes. A rebuild asks every group for its
// horizontal input (children before parents), lets each set its children horizontally (parents
// before children), then does the same vertically.
class LayoutGroup : public Component {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}
};

// Runs the layout passes over a subtree at once, instead of waiting for the end of the frame.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace engine
