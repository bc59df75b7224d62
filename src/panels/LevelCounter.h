#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// The level label ("等级 7"): the stored level number plus Offset, set once when it starts.
class LevelCounter : public engine::Component {
public:
    engine::Ref<engine::Text> levelText;
    int Offset = 0;

    void SetLevelText(int levelNumber);

    void Start() override;
};
