/*
 * Polls the hero's traveled distance each frame until it exceeds the finish distance, then raises
 * the grounded-on-finish event, if there is an enemy to pass, and plays the particles.
 */
#include "flow/FinishController.h"

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "platform/render/ParticleSystem.h"
#include "visuals/PathObjectPlacer.h"

float FinishController::FinishDistance() const { return finishPlacer ? finishPlacer->Distance() : 0.f; }

float FinishController::TargetDistance() const {
    // With the enemy at 110 and an offset of 3, the result is 107; without a placer it is minus
    // the offset.
    return (enemyPlacer ? enemyPlacer->Distance() : 0.f) - enemyOffset;
}

void FinishController::Start() {
    if (enemyPlacer) enemyPlacer->Place(FinishDistance() + kEnemyBeyondFinish);
}

void FinishController::Update() {
    if (!_isInitiated) {
        // The hero's first frame only finds it: a hero spawned past the line is not finished
        // before it has run a frame.
        if (Character* hero = GameController::Player()) {
            _isInitiated = true;
            _playerMovement.Reset(hero->Movement());
        }
        return;
    }
    if (_isFinished || !_playerMovement) return;
    if (_playerMovement->DistanceTraveled() > FinishDistance()) Finish();
}

void FinishController::Finish() {
    // Set first, so Update's guard keeps later frames from declaring the finish again.
    _isFinished = true;
    if (Character* target = enemy.get()) GameEventManager::Instance().OnPlayerGroundedOnFinish(*target);
    for (const engine::Ref<engine::ParticleSystem>& particles : finishParticles)
        if (particles) particles->Play();
}
