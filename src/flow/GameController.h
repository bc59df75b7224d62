#pragma once
#include "common/SceneSingleton.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class Character;
class PlayerController;

// The spine of one level: it spawns the hero, starts the run on the first tap, hands over to the
// fight at the finish, turns the fight's outcome into a win, a loss or a revive offer, records
// progress and analytics, shows the ads between levels and loads the next scene. It drives the
// level's frame too: every frame it raises the hub's three update phases in order.
class GameController : public SceneSingleton<GameController> {
public:
    engine::Prefab playerTemplate;  // what is copied to make the hero

    // The current level's hero, or null.
    static Character* Player();
    // The hero's adrenaline as a percentage.
    float PlayerAdrenalinCurrency() const;
    bool IsLevelStarted() const { return _isLevelStarted; }

    void OnLevelFailed(bool isPlayerDiedBySelf);
    void OnLevelCompleted(bool isEnemyDiedBySelf);
    void OnLevelStarted();
    void OnCombatStarted(Character& target);
    void OnLevelEnded();
    void OnLevelRestartedAfterFail();
    void OnReviveAvailable();

    // Loads the scene of the stored level number: the next level after a win, this one again
    // after a loss. Through the scene controller when there is one; a level started on its own
    // reloads itself.
    void LoadScene();
    void StopGameFlow();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFightSpotReached();
    // The win's result: with the bar of the element being collected, filled by this win's pieces,
    // when the catalogue points at one.
    void ShowWinPanel();
    int Score() const;

    engine::Ref<Character> _player;
    engine::Ref<PlayerController> _playerController;
    bool _isLevelStarted = false;
    bool _isSubscribed = false;
    bool _isLoading = false;
};
