#include "visuals/CharStepsVfx.h"

#include "common/HeroSlot.h"
#include "common/PathManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void CharStepsVfx::OnEnable() {
    _animator.Reset(GetComponent<engine::Animator>());
    if (engine::Animator* animator = _animator.get())
        animator->Events(kFootStepEvent).Add(this, &CharStepsVfx::OnFootStep);
}

void CharStepsVfx::OnDisable() {
    if (engine::Animator* animator = _animator.get())
        animator->Events(kFootStepEvent).Remove(this, &CharStepsVfx::OnFootStep);
    _animator.Reset();
}

void CharStepsVfx::Start() {
    // At the top of the scene, so a puff stays on the path where the foot left it.
    _particlesPool.Create(effectTemplate, poolSize, nullptr, transform().position());
}

void CharStepsVfx::Step(int stepIndex) {
    engine::Transform* foot = stepIndex == 0 ? leftFoot.get() : rightFoot.get();
    if (!foot) return;
    glm::vec3 position = foot->position();
    // Without a hero on the path there is no surface to find; the puff stays under the foot.
    if (const auto distance = HeroSlot::PathDistance())
        position.y = PathManager::GetPositionOnPath(*distance).y;
    _particlesPool.PlayAt(position);
}
