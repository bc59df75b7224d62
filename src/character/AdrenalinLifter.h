#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class ParticleSystem;
}

// A pickup that makes the hero flinch if asked, plays its effect and switches itself off.
class AdrenalinLifter : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> applyParticles;  // optional
    int amountReceived = 0;                              // kept with the design data; the run does not use it
    bool isMakeCharacterHit = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool _isUseParticles = false;
};
