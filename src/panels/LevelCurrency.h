#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// Shows the money earned in the level, times `multiplier` (the tripled reward of a video offer),
// with a "+" in front when asked. It follows every change of the earned money from being enabled
// on, unless it is to keep the value it showed when enabled.
class LevelCurrency : public engine::Component {
public:
    engine::Ref<engine::Text> currencyAmount;
    bool isOnlyOnEnableUpdated = false;
    bool isShowAddSymbol = false;
    int multiplier = 1;

    void SetAmount(int amountReceived);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Subscribed while enabled, so enabling it again never adds a second subscription.
    bool _isSubscribed = false;
};
