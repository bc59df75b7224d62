#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "combat/EnemiesListSetup.h"
#include "common/ESkin.h"
#include "common/SceneSingleton.h"

// The boss rotation and its skin pieces. Every boss beaten adds pieces towards the next skin of the
// catalogue; the boss of the win that would complete them wears that skin, and beating it gives the
// skin to the player. Pieces per win shrink as the game goes on, by the table of levels per skin that
// the remote configuration chooses. Rotation and pieces are the player data's stored values.
class EnemiesListManager : public SceneSingleton<EnemiesListManager> {
public:
    std::vector<ESkin> excludeSkins;  // owned skins that are never bosses
    int maxPieces = 100;              // pieces that make a new skin
    std::vector<std::shared_ptr<const EnemiesListSetup>> enemiesListSetups;

    // The variant of the remote configuration, or the last one when it names none; null without any.
    const EnemiesListSetup* EnemiesListSetups();
    // The skin under the catalogue's skin pointer (the next to unlock); empty when all are won.
    std::optional<ESkin> NextSkinOnPointer() const;
    // Whether the next win completes a skin that is still there to unlock.
    bool IsNewSkinNext();

    // The boss of the current level.
    ESkin GetCurrentEnemySkin();
    // The boss has died: pieces and rotation move on, then `callBack` runs, at once or after the
    // new-skin offer has been answered.
    void NextEnemy(std::function<void()> callBack);

    int GetPiecesPerLevel();

private:
    void Initiate();
    void AddItemPieces(std::function<void()> callBack);

    bool _toldOfVariant = false;  // a missing variant is written to the log once
};
