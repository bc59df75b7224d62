#include "panels/Result.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/PumpingController.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tween/Easings.h"

void Result::SetHeaderState(bool isWin) {
    if (headerSwitcher) headerSwitcher(isWin ? kWinState : kLoseState, true);
    if (pumpingDescription) {
        const PumpingController* pumping = PumpingController::Instance();
        pumpingDescription->SetActive(!isWin && pumping && pumping->IsPumpingAvailable());
    }
}

void Result::Initiate(float currentPosition, float targetPosition, std::shared_ptr<engine::Sprite> element) {
    if (elementBar) elementBar->SetActive(true);
    for (const auto& icon : itemIcons)
        if (icon) icon->SetSprite(element);
    ShowProgress(currentPosition, false);
    // An earlier animation is left to run: the later one ends later and leaves its own target.
    StartRoutine(Process(currentPosition, targetPosition));
}

void Result::ShowProgress(float value, bool withPercent) {
    if (itemBar) itemBar->SetFillAmount(value);
    if (!itemBarText) return;
    // Halves go to the even neighbour (the default rounding mode), so 0.125 shows 12.
    std::string text = std::to_string(static_cast<long>(std::nearbyint(value * 100.f)));
    if (withPercent) text += '%';
    itemBarText->SetText(std::move(text));
}

engine::Routine Result::Process(float currentPosition, float targetPosition) {
    co_await engine::WaitForSeconds{animationDelay};
    float t = 0.f;
    while (t < animationTime) {
        t += engine::Time::deltaTime();
        // Curves that overshoot stop at the ends, and so does a last step past the end.
        const float c = std::clamp(Easings::Interpolate(t / animationTime, animFunction), 0.f, 1.f);
        ShowProgress(currentPosition + (targetPosition - currentPosition) * c, true);
        co_await engine::NextFrame{};
    }
    ShowProgress(targetPosition, true);
}
