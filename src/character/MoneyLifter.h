#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class ParticleSystem;
}

// Money on the path: whatever runs into it adds its amount to the level's takings, and it
// vanishes, leaving its effect behind to finish playing.
class MoneyLifter : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> applyParticles;
    int amountReceived = 0;

    void OnTriggerEnter(engine::Collider& other) override;
};
