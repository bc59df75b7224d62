#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine
class Character;

// Base of what changes the hero's speed while it is in the hero's list: a zone it runs through or
// an obstacle it hits. The hero adds up the modifiers' Speed after every frame and lets each one
// move on (ProcessModifier), which may take it out of the list.
class CharModifier : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> applyParticles;
    bool isMakeCharacterHit = false;
    bool isActivated = false;

    virtual float Speed() const { return _speed; }
    virtual void SetSpeed(float speed) { _speed = speed; }
    virtual void ProcessModifier() {}
    // Flinches the character if asked to, plays the particles on the effects layer, and joins
    // the character's list.
    virtual void ApplyModifier(Character& character);
    virtual void RemoveModifier(Character& character);

    void Awake() override;

protected:
    // Only the hero's own body counts: the tag sits on the object of its rigidbody.
    static bool IsPlayerBody(const engine::Collider& other);

    bool _isUseParticles = false;

private:
    float _speed = 0.f;
};
