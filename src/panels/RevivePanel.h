#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// The revive offer: a countdown of `reviveTime` seconds shown as a draining fill and the whole
// seconds left. The offer ends without a revive when the countdown runs out or the player declines;
// either way the owner's onFinish is told once.
class RevivePanel : public engine::Component {
public:
    engine::Ref<engine::Image> fillSprite;
    engine::Ref<engine::Text> fillText;
    float reviveTime = 5.f;
    engine::Ref<engine::Button> noButton;

    float currentReviveTime = 0.f;
    float maxReviveTime = 0.f;

    void Initiate(std::function<void()> onFinish);
    // Stops the countdown (every routine of the panel), e.g. while the revive video plays.
    void StopTimer();
    engine::Routine UpdateTimer();

private:
    void Decline();

    std::function<void()> _onFinish;
    // One decline handler however often the offer is made: a second would report the end twice.
    engine::Subscription _noButtonClick;
};
