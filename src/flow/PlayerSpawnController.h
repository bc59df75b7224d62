#pragma once
#include <vector>

#include "common/EElement.h"
#include "common/ESkin.h"
#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"

namespace engine {
struct Prefab;
}
class Character;
class PlayerSpawn;

// Spawns the hero at the checkpoint reached last and remembers each checkpoint the hero passes.
// The remembered index lives in the player data in memory only: a restarted level keeps it, a won
// level resets it, and quitting the game forgets it.
class PlayerSpawnController : public SceneSingleton<PlayerSpawnController> {
public:
    // Collects the level's spawn points and returns the new hero, initiated with its skin and the
    // level's two elements, its run starting at the spawn point's distance along the path. Null
    // when the level has no spawn point or the template no Character.
    Character* Initiate(const engine::Prefab& characterTemplate);
    void OnCheckPointActivated(PlayerSpawn* checkPoint);

    // By order along the level.
    const std::vector<engine::Ref<PlayerSpawn>>& Spawns() const { return _spawns; }

    void OnDestroy() override;

private:
    void Unsubscribe();
    static void StandAtSpawnPoint(Character& hero, const PlayerSpawn& point);
    // The skin selected in the inventory, or Hero when none is.
    static ESkin SelectedSkin();
    // The level's target pair from its element generator, ordered by layer; Fire and Stone without one.
    static std::vector<EElement> LevelElements();

    std::vector<engine::Ref<PlayerSpawn>> _spawns;
    int _spawnPointIndex = 0;
};
