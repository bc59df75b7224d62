/*
 * Switches a video offer between its two looks and hands out its button's click list; references
 * that are not set are skipped.
 */
#include "panels/RewardButton.h"

engine::Sink<>& RewardButton::OnClick() {
    if (button) return button->onClick;
    return _detached;
}

void RewardButton::SetInteractable(bool newInteractable) {
    SetState(newInteractable);
    if (button) button->interactable = newInteractable;
}

void RewardButton::SetState(bool newState) {
    if (activeState) activeState->SetActive(newState);
    if (inactiveState) inactiveState->SetActive(!newState);
}
