#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "visuals/CharVisualManager.h"

// The skins-room preview: a character body with no elements, shown in the kind asked for.
class CharSkinView : public engine::Component {
public:
    engine::Ref<CharVisualManager> charVisualManager;

    void ShowSkin(ESkin skin);
    bool IsInitiated() const { return _isInitiated; }

private:
    bool _isInitiated = false;
};
