#pragma once
#include <memory>

#include "character/CharModifier.h"
#include "character/ConstantCharModifierSetup.h"

// A zone that slows the hero while it is inside; it works again each time the hero comes back.
class ConstantCharModifier : public CharModifier {
public:
    std::shared_ptr<const ConstantCharModifierSetup> setup;

    void ApplyModifier(Character& character) override;
    void RemoveModifier(Character& character) override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
