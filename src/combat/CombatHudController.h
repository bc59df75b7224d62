#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The fight's two health bars, the hero's and the enemy's, each a fill with its number, following
// the hub's health events. The remote configuration may hide the numbers.
class CombatHudController : public engine::Component {
public:
    engine::Ref<engine::Image> playerFill;
    engine::Ref<engine::Image> enemyFill;
    engine::Ref<engine::Text> playerText;
    engine::Ref<engine::Text> enemyText;

    void OnPlayerHealthUpdated(float health, float maxHealth);
    void OnEnemyHealthUpdated(float health, float maxHealth);

    void OnEnable() override;
    void OnDisable() override;

private:
    static void Show(engine::Image* fill, engine::Text* text, float health, float maxHealth);

    bool _isListening = false;
};
