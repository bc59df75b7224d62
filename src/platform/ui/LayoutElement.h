#pragma once
#include "platform/core/Component.h"

namespace engine {

// Sizes a layout asks its children for. A negative value means "not set".
class LayoutElement final : public Component {
public:
    float minWidth = -1.f;
    float minHeight = -1.f;
    float preferredWidth = -1.f;
    float preferredHeight = -1.f;
    float flexibleWidth = -1.f;
    float flexibleHeight = -1.f;
    bool ignoreLayout = false;
};

}  // namespace engine
