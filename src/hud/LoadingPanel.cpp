/*
 * Drives the loading bar with two routines that share _currentFill. The first adds time-based
 * steps up to maxLoading; the second maps the load's progress onto the rest and hides the panel
 * once the load is done.
 */
#include "hud/LoadingPanel.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void LoadingPanel::Start() {
    // A load handed over before the panel's first frame has already moved it on.
    if (!_isSecondPhase) StartRoutine(FirstLoading());
}

engine::Routine LoadingPanel::FirstLoading() {
    _currentFill = 0.f;
    for (;;) {
        if (_currentFill < maxLoading) {
            _currentFill += loadingSpeed * engine::Time::deltaTime();
            UpdateProgress();
            co_await engine::NextFrame{};
        } else {
            // The last step can overshoot, so the fill is set back to exactly maxLoading.
            _currentFill = maxLoading;
            UpdateProgress();
            co_return;
        }
    }
}

void LoadingPanel::StarSecondLoading(engine::AsyncOperation asyncOperation) {
    // The timed routine has to end first, or both would write _currentFill in the same frames.
    StopAllRoutines();
    _isSecondPhase = true;
    StartRoutine(SecondLoading(std::move(asyncOperation)));
}

engine::Routine LoadingPanel::SecondLoading(engine::AsyncOperation asyncOperation) {
    for (;;) {
        if (asyncOperation.isDone()) {
            _currentFill = 1.f;
            UpdateProgress();
            HidePanel();
            co_return;
        }
        // With maxLoading 0.7, a load at progress 0.5 shows 0.7 + 0.3 * 0.5 = 0.85.
        _currentFill = maxLoading + (1.f - maxLoading) * std::clamp(asyncOperation.progress(), 0.f, 1.f);
        UpdateProgress();
        co_await engine::NextFrame{};
    }
}

void LoadingPanel::UpdateProgress() {
    if (engine::Image* bar = fillImage.get()) bar->SetFillAmount(_currentFill);
}

void LoadingPanel::HidePanel() { gameObject().SetActive(false); }
