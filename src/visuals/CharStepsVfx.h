#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "visuals/ParticlesPool.h"

// Dust puffs under the feet of a running character, on the footstep events of its run clip. The
// puffs sit on the path's surface at the hero's distance (from the hero slot), so they never float
// over a dip or sink into a rise, whichever character steps.
class CharStepsVfx : public engine::Component {
public:
    static constexpr const char* kFootStepEvent = "FootStep";

    engine::Ref<engine::Transform> leftFoot;
    engine::Ref<engine::Transform> rightFoot;
    engine::Prefab effectTemplate;
    int poolSize = 6;

    // stepIndex: 0 left foot, any other value the right.
    void Step(int stepIndex);

    const ParticlesPool& Pool() const { return _particlesPool; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnFootStep(const engine::AnimationEvent& e) { Step(e.intParameter); }

    ParticlesPool _particlesPool;
    engine::Ref<engine::Animator> _animator;
};
