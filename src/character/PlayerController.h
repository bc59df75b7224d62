#pragma once
#include <functional>

#include "character/CharController.h"
#include "platform/core/Ref.h"

class CharInput;

// The hero's driver: the finger steers and strikes through CharInput, the hub's start signal sets
// the hero running, and the hero's health, death and revive are repeated on the hub for the HUD
// and the level flow. At the finish it walks the hero to the fight spot.
class PlayerController : public CharController {
public:
    void Setup() override;
    // Steering stops (taps still strike), the hero walks back to the centre line at
    // `targetDistance` along the path and `callBack` runs once on arrival. The level flow passes
    // the finish's fight spot.
    void SetMoveToPoint(float targetDistance, std::function<void()> callBack);

    void OnHealthUpdated(float health, float maxHealth);
    void OnPlayerDied(bool isSelf);
    void OnRevive(bool isRevived);

    void OnDestroy() override;

private:
    void Unsubscribe();

    // Where the steering and strikes were connected, so teardown needs no scene search.
    engine::Ref<CharInput> _input;
};
