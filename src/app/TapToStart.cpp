/*
 * Turns a new touch into a level's first tap or, once that level is over, its continue or restart
 * button. Each frame updates the end timer before looking at the touch, so the result delay runs
 * without input.
 */
#include "app/TapToStart.h"

#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

void TapToStart::FrameStart(float) {
    GameController* level = GameController::Instance();
    // A level not yet started also reports false here; having tapped it earlier is what tells an
    // ended one apart.
    const bool over = level && _startedLevel.get() == level && !level->IsLevelStarted();
    if (!over)
        _endedAt = -1.f;
    else if (_endedAt < 0.f)
        _endedAt = engine::Time::unscaledTime();

    if (engine::Input::touchCount() == 0 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Began)
        return;
    // Before the hero is spawned the level is not listening for the tap yet.
    if (!level || !GameController::Player()) return;
    if (_startedLevel.get() != level) {
        // A level started some other way is not recorded, so its end is not answered here either.
        if (level->IsLevelStarted()) return;
        _startedLevel.Reset(level);
        GameEventManager::Instance().OnFirstTapDetected();
        return;
    }
    // Answered once: the reload that follows makes a new level.
    if (!over || _endedLevel.get() == level || engine::Time::unscaledTime() - _endedAt < kEndShownSeconds)
        return;
    _endedLevel.Reset(level);
    GameEventManager& hub = GameEventManager::Instance();
    if (GameController::Player()->Alive())
        hub.OnLevelContinueButtonClicked();
    else
        hub.OnLevelRestartButtonClicked();
}
