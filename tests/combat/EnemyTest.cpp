/*
 * Checks what happens when the hero runs into an enemy: the enemy dies, its ragdoll flies off, its
 * cost is paid and it disappears after a delay. An EnemySetup holds the numbers, and PlaceEnemy
 * hands it to an enemy made from the path enemy prefab. One test calls OnTriggerEnter directly to
 * choose the point of contact, another lets a running hero meet the enemy, and the last draws push
 * velocities from a setup alone.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "combat/Enemy.h"
#include "persistence/PlayerData.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/CharacterWorld.h"

using namespace engine;
using chartest::CharacterTest;

namespace {

class EnemyTest : public CharacterTest {
protected:
    EnemyTest() { AddRoad("road", 0.f, -3.f, 3.f, -10.f, 150.f); }

    Enemy& PlaceEnemy(const glm::vec3& at, std::shared_ptr<EnemySetup> setup) {
        GameObject& go =
            Instantiate(chartest::Content().PathEnemyPrefab(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
        Enemy& enemy = *go.GetComponent<Enemy>();
        enemy.setup = std::move(setup);
        return enemy;
    }

    static int Money() { return PlayerData::Instance().moneyAmountReceived.Value(); }
};

TEST_F(EnemyTest, AHitPushesTheEnemyAwayFromTheHeroWithAShareOfItsSpeed) {
    auto setup = std::make_shared<EnemySetup>();
    setup->characterSpeedInherit = 0.5f;
    setup->middleFieldSize = 0.5f;
    setup->middleVelocity = 3.f;
    // Equal bounds leave nothing to chance, so the expected push can be written down exactly.
    setup->middleMinBumpDirection = setup->middleMaxBumpDirection = {0.f, 2.f, 0.f};
    setup->sideVelocity = 4.f;
    setup->sideMinBumpDirection = setup->sideMaxBumpDirection = {1.f, 0.f, 0.f};
    struct Case {
        float heroX;
        glm::vec3 push;  // before the hero's forward share
    };
    const Case cases[] = {
        {-1.f, {4.f, 0.f, 0.f}},   // hero on the left: the enemy flies right
        {1.f, {-4.f, 0.f, 0.f}},   // hero on the right: flies left
        {0.5f, {-4.f, 0.f, 0.f}},  // exactly the middle field's size counts as a side hit
        {0.2f, {0.f, 3.f, 0.f}},   // a central hit
        {-0.49f, {0.f, 3.f, 0.f}},
    };
    auto heroSetup = HeroSetup();
    heroSetup->startPosition = 5.f;
    Character& hero = SpawnHero(heroSetup);
    Step();
    hero.StartMoving();
    // The hero needs speed first, since a share of it goes into the push.
    Step(30);
    for (const Case& k : cases) {
        Enemy& enemy = PlaceEnemy({0.f, 0.f, 40.f}, setup);
        // The sideways offset decides the case: at 0.5 or more it is a side hit that throws the
        // enemy away from the hero, below that a central one.
        hero.transform().SetPosition({k.heroX, 0.f, 38.f});
        const float speed = hero.Movement()->CurrentSpeed();
        ASSERT_GT(speed, 1.f);
        enemy.OnTriggerEnter(*hero.GetComponent<CapsuleCollider>());
        EXPECT_FALSE(enemy.Alive());
        // At a hero speed of 10, for example, a central hit expects (0, 3, 0) + (0, 0, 5) = (0, 3,
        // 5).
        const glm::vec3 expected = k.push + glm::vec3(0.f, 0.f, speed * 0.5f);
        ASSERT_TRUE(enemy.pawn->IsRagdollEnabled());
        for (const auto& body : enemy.pawn->RagdollBodies()) {
            const glm::vec3 v = body->velocity();
            // Bodies may fly at anything from a tenth to the whole of the expected speed, but all
            // in the same direction, so length and direction are checked apart.
            const float factor = glm::length(v) / glm::length(expected);
            EXPECT_GE(factor, 0.1f - 1e-5f) << k.heroX;
            EXPECT_LE(factor, 1.f + 1e-5f) << k.heroX;
            EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(expected)), 1.f, 1e-5f) << k.heroX;
        }
        DestroyImmediate(enemy.gameObject());
    }
}

TEST_F(EnemyTest, RunningIntoAnEnemyPaysItsCostOnceAndItVanishesAfterItsDelay) {
    // A copy, so that changing the cost and delay does not touch the shared content.
    auto setup = std::make_shared<EnemySetup>(*chartest::Content().pathEnemy());
    setup->cost = 7;
    setup->deathDelay = 1.f;
    Enemy& enemy = PlaceEnemy({0.f, 0.f, 12.f}, setup);
    // Money is held by the global PlayerData, so the gain is measured against what was there
    // before.
    const int before = Money();
    Character& hero = SpawnHero();
    Step();
    hero.StartMoving();
    ASSERT_TRUE(StepUntil([&] { return !enemy.Alive(); }, 300));
    EXPECT_EQ(Money(), before + 7);
    EXPECT_TRUE(enemy.pawn->IsRagdollEnabled());
    EXPECT_TRUE(enemy.gameObject().activeSelf());
    // Its own flying bones and the hero's further contact pay nothing more.
    enemy.OnTriggerEnter(*hero.GetComponent<CapsuleCollider>());
    Step(32);  // half a second
    EXPECT_EQ(Money(), before + 7);
    EXPECT_TRUE(enemy.gameObject().activeSelf());
    // 32 + 34 = 66 frames make 1.1 s, just past the one-second delay.
    Step(34);
    EXPECT_FALSE(enemy.gameObject().activeSelf());
    EXPECT_TRUE(hero.Alive());
}

TEST_F(EnemyTest, PushesDrawADirectionBetweenTheBoundsAtTheSetSpeed) {
    EnemySetup setup;
    setup.sideVelocity = 5.f;
    setup.sideMinBumpDirection = {1.f, 0.f, 0.f};
    setup.sideMaxBumpDirection = {0.f, 1.f, 0.f};
    setup.middleVelocity = 2.f;  // zero bounds: no direction to push in
    bool sawSpread = false;
    glm::vec3 first = setup.SideVelocity();
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 v = setup.SideVelocity();
        EXPECT_NEAR(glm::length(v), 5.f, 1e-4f);
        EXPECT_GE(v.x, -1e-5f);
        EXPECT_GE(v.y, -1e-5f);
        EXPECT_NEAR(v.z, 0.f, 1e-6f);
        // Without this check a setup that returned one fixed direction would pass.
        if (glm::length(v - first) > 0.1f) sawSpread = true;
        // With no direction the result must be exactly zero, not the invalid numbers that come
        // from normalising a zero vector.
        EXPECT_EQ(setup.MiddleVelocity(), glm::vec3(0.f));
    }
    EXPECT_TRUE(sawSpread);
}

}  // namespace
