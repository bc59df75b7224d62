#include "combat/CombatHudController.h"

#include "ads/OstrelGameConfig.h"
#include "combat/CharDamageText.h"
#include "common/GameEventManager.h"

void CombatHudController::OnEnable() {
    if (OstrelGameConfig::Current().isHideHealthText > 0) {
        if (engine::Text* text = playerText.get()) text->SetEnabled(false);
        if (engine::Text* text = enemyText.get()) text->SetEnabled(false);
    }
    // Both events replay their last value: the bars are right from the first frame they show.
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerHealthUpdated.Add(this, &CombatHudController::OnPlayerHealthUpdated);
    hub.EnemyHealthUpdated.Add(this, &CombatHudController::OnEnemyHealthUpdated);
    _isListening = true;
}

void CombatHudController::OnDisable() {
    if (_isListening && GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        hub.PlayerHealthUpdated.Remove(this, &CombatHudController::OnPlayerHealthUpdated);
        hub.EnemyHealthUpdated.Remove(this, &CombatHudController::OnEnemyHealthUpdated);
    }
    _isListening = false;
}

void CombatHudController::OnPlayerHealthUpdated(float health, float maxHealth) {
    Show(playerFill.get(), playerText.get(), health, maxHealth);
}

void CombatHudController::OnEnemyHealthUpdated(float health, float maxHealth) {
    Show(enemyFill.get(), enemyText.get(), health, maxHealth);
}

void CombatHudController::Show(engine::Image* fill, engine::Text* text, float health, float maxHealth) {
    // A fighter not yet set up has no maximum: its bar stays empty rather than divide by zero.
    if (fill) fill->SetFillAmount(maxHealth > 0.f ? health / maxHealth : 0.f);
    if (text) text->SetText(CharDamageText::WholeNumber(health));
}
