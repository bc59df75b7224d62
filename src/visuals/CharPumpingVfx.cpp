#include "visuals/CharPumpingVfx.h"

#include "common/GameEventManager.h"

void CharPumpingVfx::OnEnable() {
    GameEventManager::Instance().PumpingLevelRaised.Add(this, &CharPumpingVfx::PlayVfx);
}

void CharPumpingVfx::OnDisable() {
    // During teardown the hub may already be gone; asking for it would make a new one.
    if (GameEventManager::IsExist())
        GameEventManager::Instance().PumpingLevelRaised.Remove(this, &CharPumpingVfx::PlayVfx);
}

void CharPumpingVfx::PlayVfx(PumpingType type) {
    engine::ParticleSystem* burst = particles.get();
    if (!burst) return;
    // Two upgrades bought in quick succession each get their burst: the first one's sparks fly on
    // while the emission starts over.
    burst->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    burst->Play(true);
}
