#include "combat/Enemy.h"

#include <cmath>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "character/Pawn.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "visuals/CharVisualManager.h"

namespace {
const EnemySetup& SetupOrDefault(const std::shared_ptr<const EnemySetup>& setup) {
    static const EnemySetup defaults;
    return setup ? *setup : defaults;
}

// The fighter behind a collider: the one its body belongs to, or the one above the collider.
Character* CharacterOf(engine::Collider& collider) {
    if (engine::Rigidbody* body = collider.attachedRigidbody())
        if (Character* c = body->gameObject().GetComponentInParent<Character>()) return c;
    return collider.gameObject().GetComponentInParent<Character>();
}
}  // namespace

void Enemy::Awake() {
    // Loading the body alone would leave it standing where the enemy stood while the pawn flies
    // off: the pose copy only starts when the body is initiated (with no elements here).
    if (CharVisualManager* visuals = visualManager.get())
        visuals->Initiate(visuals->defaultSkin, std::make_shared<const std::vector<EElement>>(),
                          std::make_shared<std::vector<float>>());
}

void Enemy::OnTriggerEnter(engine::Collider& other) {
    if (!_isAlive) return;
    _isAlive = false;
    auto& money = PlayerData::Instance().moneyAmountReceived;
    money.SetValue(money.Value() + SetupOrDefault(setup).Cost());
    // Whoever ran into the enemy sets the push: its speed and which side it came from.
    float heroSpeed = 0.f;
    float heroX = other.transform().position().x;
    if (Character* hero = CharacterOf(other)) {
        heroX = hero->transform().position().x;
        if (CharMovement* movement = hero->Movement()) heroSpeed = movement->CurrentSpeed();
    }
    StartRoutine(DeathRoutine(heroSpeed, heroX));
}

engine::Routine Enemy::DeathRoutine(float heroSpeed, float heroX) {
    const EnemySetup& s = SetupOrDefault(setup);
    const glm::vec3 forwardPush = glm::vec3(0.f, 0.f, 1.f) * (heroSpeed * s.CharacterSpeedInherit());
    const float enemyX = transform().position().x;
    glm::vec3 push;
    if (std::fabs(heroX - enemyX) >= s.MiddleFieldSize()) {
        push = s.SideVelocity();
        if (heroX > enemyX) push.x = -push.x;  // away from the hero
    } else {
        push = s.MiddleVelocity();
    }
    if (pawn) pawn->EnableRagdoll(true, push + forwardPush);
    co_await engine::WaitForSeconds{s.DeathDelay()};
    gameObject().SetActive(false);
}
