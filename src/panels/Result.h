#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "tween/EasingFunctions.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// The result panel's own part: the win or lose header, the upgrade hint on a loss, and the bar of
// the element being collected, which fills from where it stood before the level to where it
// stands now, with the percentage beside it.
class Result : public engine::Component {
public:
    static constexpr int kWinState = 0;
    static constexpr int kLoseState = 1;

    engine::Ref<engine::GameObject> elementBar;
    std::vector<engine::Ref<engine::Image>> itemIcons;
    engine::Ref<engine::Image> itemBar;
    engine::Ref<engine::Text> itemBarText;
    // The header's state switcher (kWinState, kLoseState), reached through the call that switches
    // it: SwitchState(targetState, force). The switcher belongs to the level flow, which sits
    // above the panels, so the scene binds it.
    std::function<void(int targetState, bool force)> headerSwitcher;
    engine::Ref<engine::GameObject> pumpingDescription;
    float animationDelay = 0.f;
    float animationTime = 0.f;
    EasingFunctions animFunction = EasingFunctions::Linear;

    void SetHeaderState(bool isWin);
    void Initiate(float currentPosition, float targetPosition, std::shared_ptr<engine::Sprite> element);
    engine::Routine Process(float currentPosition, float targetPosition);

private:
    void ShowProgress(float value, bool withPercent);
};
