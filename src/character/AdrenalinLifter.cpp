#include "character/AdrenalinLifter.h"

#include "character/Character.h"
#include "character/Pawn.h"
#include "core/GameObject.h"
#include "flow/GameController.h"
#include "core/Transform.h"
#include "render/ParticleSystem.h"
#include "visuals/VFXLayer.h"

void AdrenalinLifter::Awake() { _isUseParticles = static_cast<bool>(applyParticles); }

void AdrenalinLifter::OnTriggerEnter(engine::Collider&) {
    // Switching off takes effect after the physics step; later contacts of that step are ignored.
    if (!gameObject().activeSelf()) return;
    if (isMakeCharacterHit)
        if (Character* hero = GameController::Player(); hero && hero->pawn) hero->pawn->MakeHit();
    if (_isUseParticles) {
        if (engine::ParticleSystem* particles = applyParticles.get()) {
            // Onto the layer that rides with the hero: the effect keeps up with the run and
            // outlives the pickup, which is switched off below.
            if (engine::Transform* layer = VFXLayer::LayerTransform()) {
                particles->transform().SetPosition(layer->position());
                particles->transform().SetParent(layer, true);
            }
            particles->Play();
        }
    }
    gameObject().SetActive(false);
}
