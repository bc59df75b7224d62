/*
 * Trigger contact switches a constant slowdown on and off for the hero held in HeroSlot. Entry
 * sets a negative speed before the modifier is applied, and exit sets it back to zero before the
 * modifier is removed.
 */
#include "character/ConstantCharModifier.h"

#include "character/Character.h"
#include "common/HeroSlot.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void ConstantCharModifier::ApplyModifier(Character& character) {
    // A reduction of 3 becomes a speed of -3; without a setup the speed is 0, so the zone applies
    // but slows nothing.
    SetSpeed(setup ? -setup->reduceBaseSpeed : 0.f);
    CharModifier::ApplyModifier(character);
}

void ConstantCharModifier::RemoveModifier(Character& character) {
    SetSpeed(0.f);
    CharModifier::RemoveModifier(character);
}

void ConstantCharModifier::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other) || isActivated) return;
    isActivated = true;
    if (Character* hero = HeroSlot::Get()) ApplyModifier(*hero);
}

void ConstantCharModifier::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayerBody(other) || !isActivated) return;
    isActivated = false;
    if (Character* hero = HeroSlot::Get()) RemoveModifier(*hero);
}
