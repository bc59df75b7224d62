#pragma once
#include "character/CharController.h"
#include "platform/core/Routine.h"

class Character;
struct CurrencySetup;

// The boss's driver. At level load it dresses the boss in the roster's skin and the level's boss
// elements and faces it to the hero; once the fight starts it strikes every 1.3 s of game time.
// It takes the victory pose when the hero falls in the fight, strikes again after a revive, and
// writes what the level pays when the fight ends.
class EnemyController : public CharController {
public:
    static constexpr float kAttackPeriod = 1.3f;  // seconds of game time between blows
    // What a level pays when no level sequence is loaded.
    static constexpr int kDefaultLevelCurrency = 100;

    Character* GetCharacter() const { return _character.get(); }

    void Setup() override;
    void StartCombat();
    void Victory(bool playerDiedBySelf);
    void PreVictory();
    void OnEnemyDied(bool isSelf);
    void OnRevive(bool isRevived);
    void OnHealthUpdated(float health, float maxHealth);
    // The money of the stored level, won or (isFail) lost.
    static int GetLevelCurrency(bool isFail);
    // The same for the given settings and level number (how many steps the reward has taken).
    static int LevelCurrency(const CurrencySetup& settings, int level, bool isFail);

    void OnDestroy() override;

private:
    engine::Routine AttackPlayer();
    void StopAttacking();

    engine::RoutineHandle _attack;
    bool _isSubscribed = false;
};
