#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// One level's dot in the location progress: passed, current or still to come, each its own
// picture, exactly one of them shown.
class LevelIndicator : public engine::Component {
public:
    engine::Ref<engine::GameObject> passedLevelImage;
    engine::Ref<engine::GameObject> currentLevelImage;
    engine::Ref<engine::GameObject> futureLevelImage;

    void SetPassedState();
    void SetCurrentState();
    void SetFutureState();

private:
    void Show(const engine::Ref<engine::GameObject>& shown);
};
