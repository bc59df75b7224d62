/*
 * Passes start, attack and steering commands to the Character found on the same object in Awake.
 * Commands are dropped while there is no character or, for steering, no movement.
 */
#include "character/CharController.h"

#include "character/CharMovement.h"
#include "character/Character.h"
#include "platform/core/GameObject.h"

void CharController::StartMoving() {
    if (_character) _character->StartMoving();
}

void CharController::Attack() {
    if (_character) _character->Attack();
}

void CharController::OnCharacterMove(float axis) {
    if (_character && _character->Movement()) _character->Movement()->Move(axis, 1.f);
}

// Move takes the sideways axis first, so the arguments swap here; the one-argument overload passes
// full forward, 1.
void CharController::OnCharacterMove(float forward, float axis) {
    if (_character && _character->Movement()) _character->Movement()->Move(axis, forward);
}

void CharController::Awake() { _character.Reset(GetComponent<Character>()); }

void CharController::Start() { Setup(); }
