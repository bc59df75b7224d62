#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The level-start panel's row of target element icons: it shows what the level wants collected.
class StartElementsPanel : public engine::Component {
public:
    engine::Ref<engine::RectTransform> layer;  // the layout container laid out again once the icons are set
    engine::Ref<engine::Image> firstIcon;
    engine::Ref<engine::Image> secondIcon;

    void Start() override;
};
