#include "app/TapToStart.h"

#include "flow/GameController.h"
#include "flow/GameEventManager.h"
#include "input/Input.h"

void TapToStart::FrameStart(float) {
    if (engine::Input::touchCount() == 0 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Began)
        return;
    GameController* level = GameController::Instance();
    // Before the hero is spawned the level is not listening for the tap yet.
    if (!level || !GameController::Player() || level->IsLevelStarted() || _startedLevel.get() == level)
        return;
    _startedLevel.Reset(level);
    GameEventManager::Instance().OnFirstTapDetected();
}
