/*
 * Checks the fighters built from the hero, boss and path enemy prefabs, first their wiring and
 * then the body that copies their pawn. The first group instantiates prefabs, or lets a hero run,
 * and reads components, attack events and trigger entries. The second adds a road and a skin
 * library before any fighter spawns, then measures how closely the worn body keeps to the pawn,
 * including while the pawn is a ragdoll. Those ragdoll tests share one measure, which is taken
 * after every frame and keeps the worst value, so a single bad frame fails the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/AnimNotify.h"
#include "combat/Enemy.h"
#include "platform/anim/Animator.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/SkinFactory.h"
#include "support/CharacterWorld.h"
#include "visuals/CharCombatVfx.h"
#include "visuals/CharVisualManager.h"
#include "visuals/CopyPose.h"
#include "visuals/SkinManager.h"
#include "visuals/SkinsLibrary.h"

using namespace engine;
using chartest::CharacterTest;

namespace {

// Counts what enters its trigger.
class TriggerLog : public Component {
public:
    // One name per entry, in order and with repeats kept, so comparing with a one-element list
    // also proves that the trigger was entered only once.
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

class FactoryTest : public CharacterTest {};

TEST_F(FactoryTest, TheHeroIsWiredForThePathTheFightAndThePickups) {
    GameObject& go = Instantiate(chartest::Content().HeroPrefab());
    EXPECT_TRUE(go.CompareTag("Player"));
    Character& c = *go.GetComponent<Character>();
    ASSERT_TRUE(c.pawn && c.movement && c.animNotify && c.characterSetup);
    EXPECT_EQ(c.Movement()->transform.get(), &go.transform());
    // The layer constant is an index while the raycast takes a mask, hence the conversion through
    // LayerBit.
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
    // The exact count comes first because the loop below would pass without checking anything on
    // an empty list.
    ASSERT_EQ(bodies.size(), 11u);
    float mass = 0.f;
    for (const auto& b : bodies) {
        EXPECT_TRUE(b->isKinematic()) << b->gameObject().name();
        EXPECT_FALSE(b->detectCollisions()) << b->gameObject().name();
        EXPECT_EQ(b->gameObject().layer(), CharacterFactory::kCharacterLayer);
        mass += b->mass();
        auto* joint = b->GetComponent<CharacterJoint>();
        // The hips are the root of the ragdoll and have no body above them, so they must carry no
        // joint. Skipping the rest keeps the joint assertions for the other ten bones.
        if (b->gameObject().name() == "Hips") {
            EXPECT_EQ(joint, nullptr);
            continue;
        }
        ASSERT_NE(joint, nullptr) << b->gameObject().name();
        ASSERT_NE(joint->connectedBody(), nullptr) << b->gameObject().name();
        EXPECT_TRUE(b->transform().IsChildOf(joint->connectedBody()->transform())) << b->gameObject().name();
    }
    // The pawn's mass has to be the sum over its ragdoll bodies, gathered in the loop above.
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
    // The recorder serves only as the owner under which both handlers are registered; the results
    // go into the two locals.
    auto& log = chartest::NewRecorder();
    std::vector<int> blows;
    int ends = 0;
    c.animNotify->MadeDamage.Add(&log, [&](int limb) { blows.push_back(limb); });
    c.animNotify->AttackEnded.Add(&log, [&] { ++ends; });
    c.pawn->SetState(1);  // the blows are played in combat
    Step(20);
    for (int combo = 0; combo < 4; ++combo) {
        c.pawn->SetAttacking(combo);
        // Each blow must end before the next is requested. The count is cumulative: for combo 2
        // the wait lasts until the third end event, for at most 200 frames.
        ASSERT_TRUE(StepUntil([&] { return ends == combo + 1; }, 200)) << combo;
    }
    // Comparing the whole list checks the limb order and also that each clip reported its damage
    // exactly once.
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
    // The loop stops on the first frame with an entry, so the distance checked below is where the
    // hero was when it touched the pickup placed at z = 8.
    ASSERT_TRUE(StepUntil([&] { return !log.entered.empty(); }, 300));
    EXPECT_EQ(log.entered, std::vector<std::string>{"Hero"});
    EXPECT_LT(c.Movement()->DistanceTraveled(), 9.f);
}

class LookTest : public CharacterTest {
protected:
    LookTest() {
        AddRoad("road", 0.f, -3.f, 3.f, -10.f, 100.f);
        // The constructor runs for every test, but the static makes the catalogue load once and be
        // shared by all of them. The library object itself is created anew each time.
        static const auto catalogue = SkinFactory::LoadCatalogue(STORMSTRIDE_SOURCE_CONTENT);
        GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>().skinsDataSetup = catalogue;
    }
};

TEST_F(LookTest, AFighterWearsItsSkinFollowsItsPawnAndChangesSkinOnRequest) {
    Character& c = SpawnHero();
    CharVisualManager& visuals = *c.charVisualManager;
    SkinManager* first = visuals.Skin();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->transform().IsChildOf(c.transform()));
    EXPECT_EQ(first->copyPose->copyFrom.get(), visuals.pawnRoot.get());
    EXPECT_TRUE(first->copyPose->IsEnabled());
    c.SetNewSkin(ESkin::Hero);  // the kind it wears: nothing changes
    EXPECT_EQ(visuals.Skin(), first);
    c.SetNewSkin(ESkin::Pig);
    Step();
    ASSERT_NE(visuals.Skin(), nullptr);
    EXPECT_NE(visuals.Skin(), first);
    EXPECT_EQ(visuals.defaultSkin, ESkin::Pig);
}

TEST_F(LookTest, ABlowThrowsSparksAtTheStruckFighterAtTheHeightOfTheStrikingLimb) {
    // Each fighter gets its own setup because the start positions differ: 10 and 14 leave the two
    // standing 4 units apart.
    auto heroSetup = HeroSetup();
    heroSetup->startPosition = 10.f;
    auto bossSetup = HeroSetup();
    bossSetup->startPosition = 14.f;
    Character& hero = SpawnHero(heroSetup);
    Character& boss = Spawn(chartest::Content().BossPrefab(), bossSetup);
    Step();
    hero.StartCombat(&boss);
    boss.StartCombat(&hero);
    Step(10);
    const ParticlesPool& pool = hero.pawn->combatVfx->Pool();
    ASSERT_FALSE(pool.Instances().empty());
    // Nothing may play before the blow; otherwise the single playing effect counted below could
    // not be credited to it.
    for (const auto& p : pool.Instances()) EXPECT_FALSE(p->isPlaying());
    // The damage is dealt directly, without the attack clip, and no frame is stepped afterwards,
    // so the hand and the target are read where they were at the moment of the hit.
    hero.MakeDamage(1);  // the right hand lands
    const glm::vec3 target = boss.pawn->transform().position();
    const float handHeight = hero.pawn->combatVfx->rightHand->position().y;
    int playing = 0;
    for (const auto& p : pool.Instances()) {
        if (!p->isPlaying()) continue;
        ++playing;
        const glm::vec3 at = p->transform().position();
        const float radius = hero.pawn->combatVfx->randomPositionRadius + 1e-4f;
        // The centre of the allowed sphere mixes two sources: x and z from the struck pawn, y from
        // the striking hand. The small addition to the radius absorbs rounding.
        EXPECT_LE(glm::length(at - glm::vec3(target.x, handHeight, target.z)), radius);
    }
    EXPECT_EQ(playing, 1);
    EXPECT_LT(boss.Health(), boss.MaxHealth());
}

// How far a body strays from the pose its copier promises, over every matched bone: the local
// rotations of the pawn's bones, the hips' offset (scaled for a body of its own build) and, for a
// full copy, the bones' world positions.
struct Stray {
    float degrees = 0.f;
    float units = 0.f;
};
// Keeps the maximum rather than an average, so one misplaced bone cannot hide among the good ones.
// Bones are paired by index across the two lists, and the hips are handled separately.
Stray StrayOf(const CopyPose& pose) {
    Stray worst;
    auto rotation = [&](const Transform& from, const Transform& to) {
        worst.degrees = std::max(worst.degrees, Rotation::Angle(from.localRotation(), to.localRotation()));
    };
    for (std::size_t i = 0; i < pose.copyFromTransforms.size(); ++i) {
        const Transform& from = *pose.copyFromTransforms[i];
        const Transform& to = *pose.copyToTransforms[i];
        rotation(from, to);
        // World positions are comparable only when the body copies the pawn whole; a body with
        // other proportions has its bones elsewhere even when every rotation matches.
        if (!pose.rotationOnly)
            worst.units = std::max(worst.units, glm::length(from.position() - to.position()));
    }
    const Transform& hipsFrom = *pose.copyFromHipsTransforms;
    const Transform& hipsTo = *pose.copyToHipsTransforms;
    rotation(hipsFrom, hipsTo);
    // The hips' local offset is compared after scaling: with a hipsScale of 0.9, a pawn offset of
    // 1 unit must appear as 0.9 on the body. A full copy uses the offset as it is.
    const float scale = pose.rotationOnly ? pose.hipsScale : 1.f;
    worst.units =
        std::max(worst.units, glm::length(hipsFrom.localPosition() * scale - hipsTo.localPosition()));
    return worst;
}

// The worst the body strays from its pawn over `frames` frames, each advanced by `step`.
template <class StepFn>
Stray WorstStrayOver(const CopyPose& pose, int frames, StepFn step) {
    Stray worst;
    for (int frame = 0; frame < frames; ++frame) {
        // Stepping comes before measuring, so the pose at the time of the call is not judged. The
        // worst angle and the worst distance may come from different frames.
        step();
        const Stray now = StrayOf(pose);
        worst.degrees = std::max(worst.degrees, now.degrees);
        worst.units = std::max(worst.units, now.units);
    }
    return worst;
}

TEST_F(LookTest, AKilledFightersBodyFollowsItsFallingRagdollBoneByBone) {
    // The hero's own body copies the pawn whole; the brute has a build of its own and follows the
    // rotations only.
    for (ESkin kind : {ESkin::Hero, ESkin::Brute}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Character& c = SpawnHero();
        c.SetNewSkin(kind);
        Step();
        SkinManager* skin = c.charVisualManager->Skin();
        ASSERT_NE(skin, nullptr);
        const CopyPose& pose = *skin->copyPose;
        // Makes sure the two rounds really cover both ways of copying, since the measure takes a
        // different branch for each.
        ASSERT_EQ(pose.rotationOnly, kind != ESkin::Hero);
        ASSERT_GT(pose.copyFromTransforms.size(), 10u);
        // This reference follows the falling hips, while the position below is a copy taken before
        // the blow.
        const Transform& hips = *pose.copyFromHipsTransforms;
        const glm::vec3 hipsBefore = hips.position();

        c.hasRevive = false;
        c.deathDamageVelocity = 4.f;
        // Damage equal to the full remaining health kills in one blow. Its point lies 2 units
        // behind the fighter on z, so the throw must go towards positive z, as checked below.
        c.ApplyDamage(c.Health(), c.transform().position() + glm::vec3(0.f, 0.f, -2.f), false);
        ASSERT_TRUE(c.pawn->IsRagdollEnabled());
        const Stray worst = WorstStrayOver(pose, 90, [&] { Step(); });
        EXPECT_LT(worst.degrees, 0.01f);
        EXPECT_LT(worst.units, 1e-4f);
        // The pawn did fall, thrown away from the blow, and the body went with it.
        EXPECT_LT(hips.position().y, hipsBefore.y - 0.3f);
        EXPECT_GT(hips.position().z, hipsBefore.z + 0.3f);
        EXPECT_GT(glm::length(pose.copyToHipsTransforms->position() - hipsBefore), 0.3f);
        // Removes this fighter at once, before the next round spawns its own. The references to
        // its pose and hips must not be used after this.
        DestroyImmediate(c.gameObject());
    }
}

TEST_F(LookTest, AKnockedAwayPathEnemysBodyFollowsItsRagdoll) {
    // The enemy stands 20 units down the road; glm's quaternion constructor takes w first, so this
    // rotation is the identity.
    GameObject& go = Instantiate(chartest::Content().PathEnemyPrefab(), glm::vec3(0.f, 0.f, 20.f),
                                 glm::quat(1.f, 0.f, 0.f, 0.f));
    Enemy& enemy = *go.GetComponent<Enemy>();
    ASSERT_NE(enemy.visualManager->Skin(), nullptr);
    const CopyPose& pose = *enemy.visualManager->Skin()->copyPose;
    EXPECT_TRUE(pose.IsEnabled());
    // Taken before the hero exists, so the distances at the end measure the whole flight from the
    // standing pose.
    const glm::vec3 hipsBefore = pose.copyFromHipsTransforms->position();

    Character& hero = SpawnHero();
    Step();
    hero.StartMoving();
    // The hero has to run into the enemy by itself, as the test deals no damage directly; 600
    // frames is the limit for getting there.
    ASSERT_TRUE(StepUntil([&] { return !enemy.Alive(); }, 600));
    ASSERT_TRUE(enemy.pawn->IsRagdollEnabled());
    const Stray worst = WorstStrayOver(pose, 60, [&] { Step(); });
    EXPECT_LT(worst.degrees, 0.01f);
    EXPECT_LT(worst.units, 1e-4f);
    EXPECT_GT(glm::length(pose.copyFromHipsTransforms->position() - hipsBefore), 1.f) << "it flew";
    EXPECT_GT(glm::length(pose.copyToHipsTransforms->position() - hipsBefore), 1.f) << "and its body with it";
}

}  // namespace
