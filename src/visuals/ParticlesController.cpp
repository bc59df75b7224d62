/*
 * Spreads one amount over a list of particle systems: Update turns it into an emission multiplier
 * and a size multiplier, and writes them only when the amount has moved.
 */
#include "visuals/ParticlesController.h"

#include "platform/math/Mathf.h"

using engine::Mathf;

void ParticlesController::SetCustomSpaceRoot(engine::Transform* rootTransform) {
    if (!isUseCustomSpace) return;
    for (auto& ref : particles)
        if (engine::ParticleSystem* system = ref.get()) {
            system->simulationSpace = engine::ParticleSystemSimulationSpace::Custom;
            system->customSimulationSpace.Reset(rootTransform);
        }
}

void ParticlesController::Update() {
    // `_currentAmount` starts at -1, so an amount of 0 is still written on the first update.
    if (Mathf::Approximately(amount, _currentAmount)) return;
    const float count = Mathf::Lerp(minMaxCount.x, minMaxCount.y, amount);
    const float size = Mathf::Lerp(minMaxSize.x, minMaxSize.y, amount);
    for (auto& ref : particles)
        if (engine::ParticleSystem* system = ref.get()) {
            system->emissionRateMultiplier = count;
            system->startSizeMultiplier = size;
        }
    _currentAmount = amount;
}
