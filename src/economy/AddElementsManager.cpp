/*
 * Turns a win or an advert boost into progress towards the next element, writing the counter and
 * any award straight to the stored PlayerData.
 */
#include "economy/AddElementsManager.h"

#include <algorithm>
#include <limits>

#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"

std::pair<float, float> AddElementsManager::AddItemPieces(bool& isNewElement, bool isBoost) {
    PlayerData& data = PlayerData::Instance();
    // Both fractions are divided by this, so it is kept at 1 or more.
    const int maxPieces = std::max(1, MaxPieces());
    const int before = data.currentElement.Value();

    int pieces = Setup().AddPerLevel();
    if (isBoost) {
        pieces = BoostPiecesCount();
    } else if (SceneController* controller = SceneController::Instance();
               controller && controller->levelSequence) {
        pieces = controller->levelSequence->GetPiecesPerLevel();
    }
    // The counter is from the save: a damaged one must not wrap round to a negative bar.
    const long long sum = static_cast<long long>(before) + pieces;
    int current = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    int after = current;
    // Reaching the maximum exactly counts as full, and pieces beyond it are dropped rather than
    // carried over. With 90 stored, 25 added and a maximum of 100, the counter restarts at 0, not
    // 15, and the answer is 0.9 and 1.0; with 50 stored it becomes 75 and the answer is 0.5 and
    // 0.75.
    if (current < maxPieces) {
        isNewElement = false;
    } else {
        isNewElement = true;
        PlayerData::Element shown = data.elementShow.Value();
        shown.showElement = true;
        data.elementShow.SetValue(shown);
        data.elementShow.Save();
        current = 0;
        PlayerInventory::Instance().AddElementOnPoint();
        // A full bar, whatever number of pieces makes one.
        after = maxPieces;
    }
    data.currentElement.SetValue(current);
    data.currentElement.Save();
    return {static_cast<float>(before) / static_cast<float>(maxPieces),
            static_cast<float>(after) / static_cast<float>(maxPieces)};
}
