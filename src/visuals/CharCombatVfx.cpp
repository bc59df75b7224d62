#include "visuals/CharCombatVfx.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"

void CharCombatVfx::Start() {
    // Instances live at the top of the scene, so sparks stay where they were struck while the
    // characters move on.
    _particlesPool.Create(effectTemplate, poolSize, nullptr, transform().position());
}

engine::Transform* CharCombatVfx::Limb(int index) const {
    switch (index) {
        case 0:
            return leftHand.get();
        case 1:
            return rightHand.get();
        case 2:
            return leftFoot.get();
        case 3:
            return rightFoot.get();
        default:
            return nullptr;
    }
}

void CharCombatVfx::DamageVfx(int index, engine::Transform* target) {
    if (!target) return;
    glm::vec3 position = target->position();
    if (engine::Transform* limb = Limb(index)) position.y = limb->position().y;
    position += engine::Random::insideUnitSphere() * randomPositionRadius;
    _particlesPool.PlayAt(position);
}
