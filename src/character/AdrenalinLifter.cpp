#include "character/AdrenalinLifter.h"

#include "character/Character.h"
#include "character/Pawn.h"
#include "common/HeroSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "visuals/VFXLayer.h"

void AdrenalinLifter::Awake() { _isUseParticles = static_cast<bool>(applyParticles); }

void AdrenalinLifter::OnTriggerEnter(engine::Collider&) {
    // Switching off takes effect after the physics step; later contacts of that step are ignored.
    if (!gameObject().activeSelf()) return;
    if (isMakeCharacterHit)
        if (Character* hero = HeroSlot::Get(); hero && hero->pawn) hero->pawn->MakeHit();
    if (_isUseParticles) {
        // The layer outlives the pickup, which is switched off below.
        if (engine::ParticleSystem* particles = applyParticles.get()) VFXLayer::PlayOnLayer(*particles);
    }
    gameObject().SetActive(false);
}
