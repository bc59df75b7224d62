/*
 * Puts a modifier into a character's list and takes it out again, with an optional flinch and
 * particle effect on entry; the character then reads its speed in LateUpdate.
 */
#include "character/CharModifier.h"

#include "character/Character.h"
#include "character/Pawn.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "visuals/VFXLayer.h"

bool CharModifier::IsPlayerBody(const engine::Collider& other) {
    const engine::Rigidbody* body = other.attachedRigidbody();
    return (body ? body->gameObject() : other.gameObject()).CompareTag("Player");
}

void CharModifier::Awake() { _isUseParticles = static_cast<bool>(applyParticles); }

void CharModifier::ApplyModifier(Character& character) {
    if (isMakeCharacterHit && character.pawn) character.pawn->MakeHit();
    if (_isUseParticles) {
        // The flag was fixed in Awake, so the reference is looked up again: the particle system
        // may have been destroyed since.
        if (engine::ParticleSystem* particles = applyParticles.get()) VFXLayer::PlayOnLayer(*particles);
    }
    character.AddModifier(this);
}

void CharModifier::RemoveModifier(Character& character) { character.RemoveModifier(this); }
