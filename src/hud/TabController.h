#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

// A layout that sizes itself to its content: as tall as its tallest direct child, as wide as its
// content root. It learns its root and its own layout element on the first pass and sizes from the
// second on.
class TabController : public engine::LayoutGroup {
public:
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

private:
    engine::Ref<engine::RectTransform> _root;
    engine::Ref<engine::LayoutElement> _layoutElement;
};
