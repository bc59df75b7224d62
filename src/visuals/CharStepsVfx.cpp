#include "visuals/CharStepsVfx.h"

#include "character/CharMovement.h"
#include "common/PathManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

bool IsHero(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}

}  // namespace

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
    _particlesPool.Create(effectTemplate, poolSize, nullptr);
}

CharMovement* CharStepsVfx::Hero() {
    if (!heroMovement) {
        CharMovement* found = nullptr;
        engine::Engine::Current().ForEachComponent(
            [&](engine::Component& c) {
                auto* movement = dynamic_cast<CharMovement*>(&c);
                if (movement && IsHero(movement->gameObject())) found = movement;
                return found == nullptr;
            },
            false);
        heroMovement.Reset(found);
    }
    return heroMovement.get();
}

void CharStepsVfx::Step(int stepIndex) {
    engine::Transform* foot = stepIndex == 0 ? leftFoot.get() : rightFoot.get();
    if (!foot) return;
    glm::vec3 position = foot->position();
    // Without a hero on the path there is no surface to find; the puff stays under the foot.
    if (CharMovement* hero = Hero()) position.y = PathManager::GetPositionOnPath(hero->DistanceTraveled()).y;
    _particlesPool.PlayAt(position);
}
