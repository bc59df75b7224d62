#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "visuals/ParticlesPool.h"

// Hit sparks where a blow lands: at the struck character, at the height of the limb that struck.
class CharCombatVfx : public engine::Component {
public:
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
    engine::Ref<engine::Transform> leftFoot;
    engine::Ref<engine::Transform> rightFoot;
    engine::Prefab effectTemplate;
    int poolSize = 4;
    float randomPositionRadius = 0.15f;

    // index: 0 left hand, 1 right hand, 2 left foot, 3 right foot; any other keeps the target's
    // own height. target: the struck character's pawn.
    void DamageVfx(int index, engine::Transform* target);

    const ParticlesPool& Pool() const { return _particlesPool; }

    void Start() override;

private:
    engine::Transform* Limb(int index) const;

    ParticlesPool _particlesPool;
};
