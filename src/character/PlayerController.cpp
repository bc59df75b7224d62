/*
 * Connects the hero to the rest of the game: input and the start signal lead to the base
 * controller's actions, and the hero's own signals lead out to GameEventManager. Setup makes the
 * connections and OnDestroy undoes them through Unsubscribe, so a connection added to one needs
 * its counterpart in the other. SetMoveToPoint drops the steering earlier, when the hero is sent
 * to the finish.
 */
#include "character/PlayerController.h"

#include <glm/vec3.hpp>
#include <utility>

#include "character/CharInput.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"

namespace {

// The base's steering overload that keeps full forward speed.
constexpr void (CharController::*kSteer)(float) = &CharController::OnCharacterMove;

}  // namespace

void PlayerController::Setup() {
    // The methods bound through `self` belong to CharController, so they are registered with a
    // base pointer; Unsubscribe passes the same pointer type for the removal.
    CharController* self = this;
    GameEventManager::Instance().GamePlayStarted.Add(self, &CharController::StartMoving);
    _input.Reset(CharInput::Instance());
    if (CharInput* input = _input.get()) {
        input->OnMoveAxis.Add(self, kSteer);
        input->OnAttacking.Add(self, &CharController::Attack);
    }
    if (Character* hero = _character.get()) {
        hero->OnCharacterDied.Add(this, &PlayerController::OnPlayerDied);
        hero->OnHealthChanged.Add(this, &PlayerController::OnHealthUpdated);
        hero->OnRevive.Add(this, &PlayerController::OnRevive);
    }
}

void PlayerController::SetMoveToPoint(float targetDistance, std::function<void()> callBack) {
    // Steering is cut before the walk is ordered, so a finger still dragging cannot pull the hero
    // away from the target.
    if (CharInput* input = _input.get()) input->OnMoveAxis.Remove(static_cast<CharController*>(this), kSteer);
    Character* hero = _character.get();
    // Without a hero the call ends here and `callBack` is not run.
    if (!hero) return;
    if (CharMovement* movement = hero->Movement())
        movement->MoveToPoint(targetDistance, 0.f, std::move(callBack));
    hero->SetHealth(hero->Health());  // the HUD hears the health again as the fight approaches
    hero->SetState(ECharState::Run);
}

void PlayerController::OnHealthUpdated(float health, float maxHealth) {
    GameEventManager::Instance().OnPlayerHealthUpdated(health, maxHealth);
}

void PlayerController::OnPlayerDied(bool isSelf) { GameEventManager::Instance().OnPlayerDead(isSelf); }

void PlayerController::OnRevive(bool isRevived) {
    Character* hero = _character.get();
    if (!hero) return;
    if (isRevived) {
        hero->SetHealth(hero->MaxHealth());
    } else {
        hero->Kill(glm::vec3(0.f),
                   false);  // declined: the final death, which the level flow turns into a loss
    }
}

void PlayerController::OnDestroy() { Unsubscribe(); }

void PlayerController::Unsubscribe() {
    CharController* self = this;
    if (CharInput* input = _input.get()) {
        // After SetMoveToPoint the steering is already disconnected, so this can be its second
        // removal.
        input->OnMoveAxis.Remove(self, kSteer);
        input->OnAttacking.Remove(self, &CharController::Attack);
    }
    // The manager may be gone before this object is torn down, so its existence is checked before
    // Instance() is called.
    if (GameEventManager::IsExist())
        GameEventManager::Instance().GamePlayStarted.Remove(self, &CharController::StartMoving);
    if (Character* hero = _character.get()) {
        hero->OnCharacterDied.Remove(this, &PlayerController::OnPlayerDied);
        hero->OnHealthChanged.Remove(this, &PlayerController::OnHealthUpdated);
        hero->OnRevive.Remove(this, &PlayerController::OnRevive);
    }
}
