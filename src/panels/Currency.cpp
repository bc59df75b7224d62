#include "panels/Currency.h"

#include <string>

#include "persistence/PlayerData.h"
#include "platform/ui/Text.h"

void Currency::Start() {
    SetAmount(0);
    PlayerData::Instance().MoneyHolder().OnSaved.Add(this, &Currency::SetAmount);
    _isSubscribed = true;
}

void Currency::SetAmount(int) {
    amount = PlayerData::Instance().Money();
    if (engine::Text* text = currencyAmount.get()) text->SetText(std::to_string(amount));
}

void Currency::OnDestroy() {
    // During teardown the store may be gone already; asking for it would make a new one.
    if (_isSubscribed && PlayerData::IsExist())
        PlayerData::Instance().MoneyHolder().OnSaved.Remove(this, &Currency::SetAmount);
    _isSubscribed = false;
}
