#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// Shows the money balance, and follows it each time it is saved (a change that is not saved does
// not show: the counter never runs ahead of what a restart would give back).
class Currency : public engine::Component {
public:
    engine::Ref<engine::Text> currencyAmount;
    int amount = 0;

    // The balance as stored now; the saved value passed in is not used.
    void SetAmount(int amountReceived);

    void Start() override;
    void OnDestroy() override;

private:
    bool _isSubscribed = false;
};
