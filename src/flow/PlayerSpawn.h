#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
struct Prefab;
}  // namespace engine
class Character;

// A place along the level where the hero can start. The default spawn begins a fresh level; the
// others are checkpoints that light up when the hero runs through them and become where a
// restarted level puts the hero.
class PlayerSpawn : public engine::Component {
public:
    static constexpr int IsActive = engine::Animator::StringToHash("isActive");

    bool isUseAnimator = false;
    engine::Ref<engine::Animator> animator;
    bool isUseVfxMesh = false;
    engine::Ref<engine::GameObject> vfxMesh;
    // Outlines the trigger volume while a level is edited; hidden once the level runs.
    engine::Ref<engine::MeshRenderer> bound;
    int order = 0;
    bool isDefaultSpawn = false;
    bool isActive = false;

    // Raised when the hero reaches this checkpoint (not when it spawns here).
    engine::Signal<PlayerSpawn, PlayerSpawn*> CheckPointActivated;

    int Order() const { return order; }

    // Lights this point and makes the hero here. Null when the template holds no Character.
    Character* SpawnCharacter(const engine::Prefab& characterTemplate);
    void Activate();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
