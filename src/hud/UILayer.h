#pragma once
#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

// The scene's container for floating texts (damage numbers).
class UILayer : public SceneSingleton<UILayer> {
public:
    static engine::RectTransform* RectTransform();

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    bool _isInitiated = false;
};
