/*
 * Mirrors the level's earned money into a text label, once on enabling and then through a change
 * subscription that lasts until disabling.
 */
#include "panels/LevelCurrency.h"

#include <string>

#include "persistence/PlayerData.h"
#include "platform/ui/Text.h"

void LevelCurrency::OnEnable() {
    PlayerData& data = PlayerData::Instance();
    SetAmount(data.moneyAmountReceived.Value());
    if (!isOnlyOnEnableUpdated && !_isSubscribed) {
        data.moneyAmountReceived.OnChanged.Add(this, &LevelCurrency::SetAmount);
        _isSubscribed = true;
    }
}

void LevelCurrency::OnDisable() {
    if (_isSubscribed && PlayerData::IsExist())
        PlayerData::Instance().moneyAmountReceived.OnChanged.Remove(this, &LevelCurrency::SetAmount);
    // Cleared even when the player data is gone, so the next enable subscribes afresh.
    _isSubscribed = false;
}

void LevelCurrency::SetAmount(int amountReceived) {
    // Widened before multiplying: 50 with a multiplier of 3 shows 150, and a large amount does not
    // overflow int.
    const long long shown = static_cast<long long>(amountReceived) * multiplier;
    if (engine::Text* text = currencyAmount.get())
        text->SetText((isShowAddSymbol ? "+" : "") + std::to_string(shown));
}
