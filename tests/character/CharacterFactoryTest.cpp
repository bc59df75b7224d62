/*
 * Creates the hero and boss from their prefabs and checks that the parts are connected as the game
 * needs them. The first tests inspect the components right after creation: movement, animator,
 * trigger volume and ragdoll. The later ones step the world to see the connections work, with
 * attack clips reporting blows through AnimNotify and a running hero setting off a trigger on the
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterWorld.h"
#include "anim/Animator.h"
#include "character/AnimNotify.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/CharacterJoint.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"

using namespace engine;
using chartest::CharacterTest;

namespace {

// Counts what enters its trigger.
class TriggerLog : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class FactoryTest : public CharacterTest {};

TEST_F(FactoryTest, TheHeroIsWiredForThePathTheFightAndThePickups) {
    GameObject& go = Instantiate(chartest::Content().HeroPrefab());
    EXPECT_TRUE(go.CompareTag("Player"));
    Character& c = *go.GetComponent<Character>();
    // Everything below dereferences these parts, so a missing one has to stop the test here.
    ASSERT_TRUE(c.pawn && c.movement && c.animNotify && c.characterSetup);
    EXPECT_EQ(c.Movement()->transform.get(), &go.transform());
    EXPECT_EQ(c.Movement()->raycastLayer, Physics::LayerBit(CharacterFactory::kGroundLayer));
    EXPECT_EQ(c.Root(), &c.pawn->transform());
    EXPECT_EQ(c.pawn->animator->controller()->name(), "Character");
    EXPECT_EQ(c.pawn->animator->GetComponent<AnimNotify>(), c.animNotify.get());
    auto* body = go.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    auto* volume = go.GetComponent<CapsuleCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());

    // Every ragdoll bone hangs from the body of the bone above it and waits, kinematic.
    const auto& bodies = c.pawn->RagdollBodies();
    // The hips and ten bones jointed to them, directly or through other bones.
    ASSERT_EQ(bodies.size(), 11u);
    float mass = 0.f;
    for (const auto& b : bodies) {
        EXPECT_TRUE(b->isKinematic()) << b->gameObject().name();
        // While the ragdoll is off, the bodies neither respond to forces nor collide, so the
        // animation alone places the bones.
        EXPECT_FALSE(b->detectCollisions()) << b->gameObject().name();
        EXPECT_EQ(b->gameObject().layer(), CharacterFactory::kCharacterLayer);
        mass += b->mass();
        auto* joint = b->GetComponent<CharacterJoint>();
        // The hips are the root of the chain and have nothing to hang from. Their mass is added
        // before the loop skips the joint checks, so the total still covers them.
        if (b->gameObject().name() == "Hips") {
            EXPECT_EQ(joint, nullptr);
            continue;
        }
        ASSERT_NE(joint, nullptr) << b->gameObject().name();
        ASSERT_NE(joint->connectedBody(), nullptr) << b->gameObject().name();
        EXPECT_TRUE(b->transform().IsChildOf(joint->connectedBody()->transform())) << b->gameObject().name();
    }
    EXPECT_FLOAT_EQ(c.pawn->Mass(), mass);
    EXPECT_FALSE(c.pawn->IsRagdollEnabled());
}

TEST_F(FactoryTest, TheBossFightsWithoutTheHerosTagOrPickupVolume) {
    GameObject& go = Instantiate(chartest::Content().BossPrefab());
    EXPECT_FALSE(go.CompareTag("Player"));
    EXPECT_EQ(go.GetComponent<CapsuleCollider>(), nullptr);
    Character& c = *go.GetComponent<Character>();
    EXPECT_FALSE(c.hasRevive);
    EXPECT_EQ(c.pawn->RagdollBodies().size(), 11u);
}

TEST_F(FactoryTest, TheAttackClipsReachTheCharacterThroughTheAnimNotify) {
    GameObject& go = Instantiate(chartest::Content().HeroPrefab());
    Character& c = *go.GetComponent<Character>();
    auto& log = chartest::NewRecorder();
    std::vector<int> blows;
    int ends = 0;
    c.animNotify->MadeDamage.Add(&log, [&](int limb) { blows.push_back(limb); });
    c.animNotify->AttackEnded.Add(&log, [&] { ++ends; });
    c.pawn->SetState(1);  // the blows are played in combat
    // Gives the animator time to settle in the combat state before the first blow is asked for.
    Step(20);
    for (int combo = 0; combo < 4; ++combo) {
        c.pawn->SetAttacking(combo);
        // The next blow waits until this one has ended, so four single entries in order show that
        // each clip reports exactly one hit.
        ASSERT_TRUE(StepUntil([&] { return ends == combo + 1; }, 200)) << combo;
    }
    EXPECT_EQ(blows, (std::vector<int>{0, 1, 2, 3}));  // left hand, right hand, left foot, right foot
}

TEST_F(FactoryTest, ARunningHeroIsSeenByTriggersOnThePath) {
    AddRoad("road", 0.f, -3.f, 3.f, -10.f, 100.f);
    GameObject& pickup = GameObject::Create("pickup");
    pickup.transform().SetPosition({0.f, 1.f, 8.f});
    auto& box = pickup.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    auto& log = pickup.AddComponent<TriggerLog>();
    Character& c = SpawnHero();
    Step();
    c.StartMoving();
    ASSERT_TRUE(StepUntil([&] { return !log.entered.empty(); }, 300));
    // A single entry with the hero's own name also shows that no ragdoll bone set off the trigger.
    EXPECT_EQ(log.entered, std::vector<std::string>{"Hero"});
    // The pickup is centred at 8, so the hero has to be noticed before running a full unit past
    // it.
    EXPECT_LT(c.Movement()->DistanceTraveled(), 9.f);
}

}  // namespace
