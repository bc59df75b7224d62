#pragma once
#include <memory>

#include "character/CharModifier.h"
#include "character/OneOffCharModifierSetup.h"

// An obstacle that slows the hero at the hit, the slowdown fading out linearly over the reset
// time. It acts on the first contact only, for the rest of the level.
class OneOffCharModifier : public CharModifier {
public:
    std::shared_ptr<const OneOffCharModifierSetup> setup;

    void ProcessModifier() override;
    void ApplyModifier(Character& character) override;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    float _timeStamp = 0.f;
};
