/*
 * Switches a dot between its three pictures by activating one object and deactivating the others.
 */
#include "hud/LevelIndicator.h"

void LevelIndicator::SetPassedState() { Show(passedLevelImage); }
void LevelIndicator::SetCurrentState() { Show(currentLevelImage); }
void LevelIndicator::SetFutureState() { Show(futureLevelImage); }

void LevelIndicator::Show(const engine::Ref<engine::GameObject>& shown) {
    // Matches by the field's address, so callers must pass one of these three members; an empty
    // one is skipped.
    for (const engine::Ref<engine::GameObject>* image :
         {&passedLevelImage, &currentLevelImage, &futureLevelImage})
        if (engine::GameObject* go = image->get()) go->SetActive(image == &shown);
}
