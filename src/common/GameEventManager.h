#pragma once
#include "common/PumpingType.h"
#include "common/ReplayingEvent.h"
#include "common/Singleton.h"
#include "platform/core/Signal.h"

class Character;

// The hub through which the parts of a level talk: each event has its subscription list and one
// raising operation, the On... method beside it; nothing else can raise it. Five events remember
// their last value and replay it to new subscribers.
class GameEventManager : public Singleton<GameEventManager> {
    template <class... Args>
    using Signal = engine::Signal<GameEventManager, Args...>;
    template <class... Args>
    using Replaying = ReplayingEvent<GameEventManager, Args...>;

public:
    // Handler signatures named by the upgrade code.
    using ShowPumping = void(bool active);
    using PumpingSetup = void(PumpingType type, int price, bool adverBT);
    using PumpingClick = void();

    Replaying<float> PlayerAdrenalinUpdated;        // adrenalin 0..1
    Replaying<float, float> PlayerElementsUpdated;  // fire, stone fill fractions
    Replaying<float> PlayerSpeedUpdated;            // forward speed
    Signal<bool> PlayerDead;                        // bySelf: fell over the edge
    Signal<bool> EnemyDead;                         // bySelf
    Signal<> GamePlayStarted;
    Signal<> FirstTapDetected;
    Signal<Character&> PlayerGroundedOnFinish;  // target: the level's enemy
    Signal<> CombatStarted;
    Signal<> LevelContinueButtonClicked;
    Signal<> LevelRestartButtonClicked;
    Signal<> IncomeEnable;
    Replaying<float, float> PlayerHealthUpdated;  // health, maxHealth
    Replaying<float, float> EnemyHealthUpdated;   // health, maxHealth
    Signal<bool> PumpingShow;
    Signal<PumpingType, int, bool> SetupPumping;
    Signal<> PumpingButtonClicked;
    Signal<PumpingType> PumpingLevelRaised;
    Signal<> StartReward;
    Signal<> ReviveAvailable;
    Signal<bool> ReviveClicked;  // isRevived
    Signal<> BeforeUpdated;
    Signal<> Updated;
    Signal<> AfterUpdated;

    void OnPlayerAdrenalinUpdated(float adrenalin) { PlayerAdrenalinUpdated.Raise(adrenalin); }
    void OnPlayerElementsUpdated(float fire, float stone) { PlayerElementsUpdated.Raise(fire, stone); }
    void OnPlayerSpeedUpdated(float adrenalin) { PlayerSpeedUpdated.Raise(adrenalin); }
    void OnPlayerDead(bool bySelf) { PlayerDead.Invoke(bySelf); }
    void OnEnemyDead(bool bySelf) { EnemyDead.Invoke(bySelf); }
    void OnGamePlayStarted() { GamePlayStarted.Invoke(); }
    void OnFirstTapDetected() { FirstTapDetected.Invoke(); }
    void OnPlayerGroundedOnFinish(Character& target) { PlayerGroundedOnFinish.Invoke(target); }
    void OnCombatStarted() { CombatStarted.Invoke(); }
    void OnLevelContinueButtonClicked() { LevelContinueButtonClicked.Invoke(); }
    void OnLevelRestartButtonClicked() { LevelRestartButtonClicked.Invoke(); }
    void OnIncome() { IncomeEnable.Invoke(); }
    void OnPlayerHealthUpdated(float health, float maxHealth) {
        PlayerHealthUpdated.Raise(health, maxHealth);
    }
    void OnEnemyHealthUpdated(float health, float maxHealth) { EnemyHealthUpdated.Raise(health, maxHealth); }
    void ShowPumpingEnabled(bool active) { PumpingShow.Invoke(active); }
    void SetPumping(PumpingType type, int price, bool adverBT) { SetupPumping.Invoke(type, price, adverBT); }
    void OnPumpingButtonClicked() { PumpingButtonClicked.Invoke(); }
    void OnPumpingLevelRaised(PumpingType type) { PumpingLevelRaised.Invoke(type); }
    void OnStartReward() { StartReward.Invoke(); }
    void OnReviveAvailable() { ReviveAvailable.Invoke(); }
    void OnReviveClicked(bool isRevived) { ReviveClicked.Invoke(isRevived); }
    void OnBeforeUpdated() { BeforeUpdated.Invoke(); }
    void OnUpdated() { Updated.Invoke(); }
    void OnAfterUpdated() { AfterUpdated.Invoke(); }

protected:
    // The hub has no state beyond its lists and remembered values.
    void Setup() override {}
};
