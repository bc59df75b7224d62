/*
 * Counts a revive offer down frame by frame and reports its end through one stored callback,
 * whether the routine runs out of time or the player declines.
 */
#include "panels/RevivePanel.h"

#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void RevivePanel::Initiate(std::function<void()> onFinish) {
    currentReviveTime = reviveTime;
    maxReviveTime = reviveTime;
    _onFinish = std::move(onFinish);
    StartRoutine(UpdateTimer());
    if (noButton) _noButtonClick = noButton->onClick.Subscribe([this] { Decline(); });
}

void RevivePanel::StopTimer() { StopAllRoutines(); }

void RevivePanel::Decline() {
    // The offer is over: a countdown left running would report its end a second time.
    StopTimer();
    if (_onFinish) _onFinish();
}

// The time is tested before it is reduced, so the step that reaches zero is still drawn and the
// callback follows a frame later. With 0.4 s left the text shows 1.
engine::Routine RevivePanel::UpdateTimer() {
    for (;;) {
        if (!(currentReviveTime > 0.f)) {
            if (_onFinish) _onFinish();
            co_return;
        }
        currentReviveTime -= engine::Time::deltaTime();
        if (fillSprite) fillSprite->SetFillAmount(currentReviveTime / maxReviveTime);
        if (fillText) fillText->SetText(std::to_string(static_cast<int>(std::ceil(currentReviveTime))));
        co_await engine::NextFrame{};
    }
}
