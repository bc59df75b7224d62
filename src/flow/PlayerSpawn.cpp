#include "flow/PlayerSpawn.h"

#include "character/Character.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr const char* kPlayerTag = "Player";

// A collider on a body stands for the body: the hero's tag sits on the object of its rigidbody.
const engine::GameObject& BodyOf(const engine::Collider& collider) {
    const engine::Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}
}  // namespace

void PlayerSpawn::Awake() {
    if (bound) bound->SetEnabled(false);
    if (isUseVfxMesh && vfxMesh && !isActive) vfxMesh->SetActive(false);
}

Character* PlayerSpawn::SpawnCharacter(const engine::Prefab& characterTemplate) {
    Activate();
    engine::Transform& point = transform();
    // Hang the hero beside the point's holder, not under it, so moving spawn points never drag it.
    engine::Transform* holder = point.parent();
    engine::GameObject& copy = engine::Instantiate(characterTemplate, point.position(), point.rotation(),
                                                   holder ? holder->parent() : nullptr);
    return copy.GetComponentInChildren<Character>();
}

void PlayerSpawn::Activate() {
    isActive = true;
    if (isUseAnimator && animator) animator->SetBool(IsActive, true);
    if (isUseVfxMesh && vfxMesh) vfxMesh->SetActive(true);
}

void PlayerSpawn::OnTriggerEnter(engine::Collider& other) {
    if (!BodyOf(other).CompareTag(kPlayerTag) || isActive || isDefaultSpawn) return;
    Activate();
    CheckPointActivated.Invoke(this);
}
