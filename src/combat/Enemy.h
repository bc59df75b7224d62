#pragma once
#include <memory>

#include "combat/EnemySetup.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class CharVisualManager;
class Pawn;

// An enemy standing on the path. The first body that runs into it knocks it away as a ragdoll,
// which adds its cost to the level's money; it disappears a little later.
class Enemy : public engine::Component {
public:
    engine::Ref<Pawn> pawn;
    engine::Ref<CharVisualManager> visualManager;
    std::shared_ptr<const EnemySetup> setup;

    bool Alive() const { return _isAlive; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine DeathRoutine(float heroSpeed, float heroX);

    bool _isAlive = true;
};
