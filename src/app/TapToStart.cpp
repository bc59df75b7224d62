/*
 * Turns a touch that begins in this frame into the level's first tap, through the panel manager
 * when there is one and through the event manager otherwise.
 */
#include "app/TapToStart.h"

#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "panels/PanelManager.h"
#include "platform/input/Input.h"

void TapToStart::FrameStart(float) {
    GameController* level = GameController::Instance();

    if (engine::Input::touchCount() == 0 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Began)
        return;
    // Before the hero is spawned the level is not listening for the tap yet.
    if (!level || !GameController::Player()) return;
    if (_startedLevel.get() != level) {
        if (level->IsLevelStarted()) return;
        // Recorded before the tap is sent, so later touches on this controller send nothing.
        _startedLevel.Reset(level);
        if (PanelManager* panels = PanelManager::Instance())
            panels->OnStartScreenTap();
        else
            GameEventManager::Instance().OnFirstTapDetected();
    }
}
