/*
 * Fills the view once, in Start: the stored level number becomes an index in its pack, then a
 * position in its location, and each dot takes its state from comparing its own index with that
 * position.
 */
#include "sequence/LocationProgress.h"

#include "hud/LevelIndicator.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "sequence/SceneController.h"

void LocationProgress::Start() {
    SceneController* controller = SceneController::Instance();
    if (!controller || !controller->levelSequence) return;
    LevelSequenceSetup& sequence = *controller->levelSequence;
    // The cursor already stands on this level: its setup was looked up when the scene was loaded.
    const int count = sequence.GetLocationLevelsCount();
    int levelIndexInPack = 0;
    // Called for the index it writes to levelIndexInPack; its return value is dropped.
    sequence.GetPackIndex(LevelSequenceSetup::IndexOf(PlayerData::Instance().level.Value()),
                          levelIndexInPack);
    const int position = sequence.GetLevelIndex(levelIndexInPack);
    if (engine::Image* image = currentImage.get()) image->SetSprite(sequence.GetCurrentLocationImage());
    if (engine::Image* image = nextImage.get()) image->SetSprite(sequence.GetNextLocationImage());
    // The pictures are already set, so without a prefab only the dots are left out.
    if (!levelIndicator) return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& dot = engine::Instantiate(levelIndicator, indicatorsTransform.get());
        LevelIndicator* indicator = dot.GetComponent<LevelIndicator>();
        if (!indicator) continue;
        // With 5 levels and position 2, dots 0 and 1 are passed, 2 is current, 3 and 4 are to
        // come.
        if (i < position)
            indicator->SetPassedState();
        else if (i == position)
            indicator->SetCurrentState();
        else
            indicator->SetFutureState();
    }
    // The row is laid out once, now that its dots are all there.
    if (engine::Transform* row = indicatorsTransform.get())
        if (auto* rect = row->gameObject().GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}
