/*
 * Checks the effects that go with a character: hit sparks, footstep dust, the upgrade burst and
 * the layer that carries pickup effects on the hero. The hit and step fixtures build a small scene
 * and set the effect's fields before the first frame makes its pool; a test then triggers an
 * effect and looks at where the pooled particle system ended up. A pool hands out its instances in
 * turn and CurrentIndex is the next one to use, so tests step back by one, modulo the pool size,
 * to find the instance just played.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "common/PathManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "support/World.h"
#include "visuals/CharCombatVfx.h"
#include "visuals/CharPumpingVfx.h"
#include "visuals/CharStepsVfx.h"
#include "visuals/VFXLayer.h"
#include "visuals/VfxTemplates.h"

using namespace engine;

namespace {

// With a parent, the position is in the parent's space; without one it is the world position.
// Passing false to SetParent keeps the node's local values instead of its place in the world.
Transform& Node(const char* name, Transform* parent, const glm::vec3& at) {
    GameObject& go = GameObject::Create(name);
    if (parent) go.transform().SetParent(parent, false);
    go.transform().SetLocalPosition(at);
    return go.transform();
}

// An attacker with four limbs at distinct heights and a hit effect pool, and a target.
struct Combat : ::testing::Test {
    test::World world;
    Transform& attacker = Node("Attacker", nullptr, glm::vec3(0.f, 0.f, -1.f));
    CharCombatVfx& vfx = attacker.gameObject().AddComponent<CharCombatVfx>();
    Transform& target = Node("Target", nullptr, glm::vec3(0.5f, 0.25f, 1.f));

    Combat() {
        vfx.leftHand.Reset(&Node("LeftHand", &attacker, glm::vec3(-0.3f, 1.1f, 0.f)));
        vfx.rightHand.Reset(&Node("RightHand", &attacker, glm::vec3(0.3f, 1.3f, 0.f)));
        vfx.leftFoot.Reset(&Node("LeftFoot", &attacker, glm::vec3(-0.1f, 0.1f, 0.f)));
        vfx.rightFoot.Reset(&Node("RightFoot", &attacker, glm::vec3(0.1f, 0.6f, 0.f)));
        // The pool is made in the first step, so its template and size have to be in place by
        // then.
        vfx.effectTemplate = VfxTemplates::HitSparks();
        vfx.poolSize = 3;
        vfx.randomPositionRadius = 0.f;
    }
    ParticleSystem& Instance(int i) { return *vfx.Pool().Instances().at(static_cast<std::size_t>(i)); }
    glm::vec3 At(int i) { return Instance(i).transform().position(); }
};

TEST_F(Combat, PoolIsMadeOnceAtTheTopOfTheSceneAndWaits) {
    EXPECT_TRUE(vfx.Pool().Instances().empty()) << "made when the component first becomes active";
    world.Step();
    ASSERT_EQ(vfx.Pool().Instances().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Instance(i).transform().parent(), nullptr);
        EXPECT_FALSE(Instance(i).isPlaying());
    }
    world.Step(30);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Instance(i).particleCount(), 0) << "nothing plays until a blow lands";
}

// A pool waits where its fighter stands, so a fighter far from the hero has its effects resting
// with it, however many fighters a level has.
TEST_F(Combat, AFarFightersPoolWaitsWithItAndRests) {
    attacker.SetPosition({0.f, 0.f, 300.f});
    ActivityFocus& focus = world.engine.State<ActivityFocus>();
    // The fighter stands 300 units from the focus, thirty times the sleep radius. Had the pool
    // stayed at the origin, its systems would lie right at the focus and not rest.
    focus.SetSleepRadius(10.f);
    focus.SetPosition({0.f, 0.f, 0.f});
    world.Step(2);
    ASSERT_EQ(vfx.Pool().Instances().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(glm::distance(At(i), attacker.position()), 1e-3f) << i;
        EXPECT_TRUE(Instance(i).resting()) << i;
    }
}

TEST_F(Combat, HitsTakeThePoolInTurnAndTheFourthRestartsTheFirst) {
    world.Step();
    const glm::vec3 spots[] = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    std::vector<int> used;
    for (const glm::vec3& spot : spots) {
        target.SetPosition(spot);
        // Index 7 names no limb, so the effect lands at the target's own position and the spot can
        // be compared directly.
        vfx.DamageVfx(7, &target);
        world.Step();
        // The spots are a unit apart, so only the instance just placed matches, and used gets one
        // index per hit.
        for (int i = 0; i < 3; ++i)
            if (glm::length(At(i) - spot) < 1e-5f) used.push_back(i);
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(vfx.Pool().CurrentIndex(), 1);

    // The reused instance starts over: its sparks from the first hit are gone and a fresh burst flies.
    ParticleSystem& first = Instance(0);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_LE(first.time(), 2 * test::World::kFrame);
    target.SetPosition(glm::vec3(0.f, 0.f, 9.f));
    // These hits take instances 1 and 2. Instance 1 had burst at z 2 before, so a particle below 8
    // would be left over from that.
    for (int i = 0; i < 2; ++i) vfx.DamageVfx(7, &target);
    world.Step();
    EXPECT_GT(Instance(1).particleCount(), 0);
    for (const Particle& p : Instance(1).particles()) EXPECT_GT(p.position.z, 8.f) << "only the new burst";
}

TEST_F(Combat, HitHeightComesFromTheStrikingLimb) {
    world.Step();
    struct Case {
        int index;
        float height;
    };
    // Indices 0 to 3 are left hand, right hand, left foot and right foot; 7 and -1 fall back to
    // the target's height of 0.25. The limb gives only the height, while x and z stay the
    // target's.
    const Case cases[] = {{0, 1.1f}, {1, 1.3f}, {2, 0.1f}, {3, 0.6f}, {7, 0.25f}, {-1, 0.25f}};
    for (const Case& c : cases) {
        vfx.DamageVfx(c.index, &target);
        // The index has already moved on; adding 2 modulo 3 steps back by one, so 0 gives 2.
        const int used = (vfx.Pool().CurrentIndex() + 2) % 3;
        EXPECT_NEAR(At(used).y, c.height, 1e-5f) << "index " << c.index;
        EXPECT_NEAR(At(used).x, 0.5f, 1e-5f);
        EXPECT_NEAR(At(used).z, 1.f, 1e-5f);
    }

    vfx.randomPositionRadius = 0.2f;
    // A fixed seed makes the thirty offsets repeatable. Their direction is free, so only the
    // distance from the limb-height point is checked.
    Random::InitState(3);
    for (int i = 0; i < 30; ++i) {
        vfx.DamageVfx(1, &target);
        const int used = (vfx.Pool().CurrentIndex() + 2) % 3;
        EXPECT_LE(glm::length(At(used) - glm::vec3(0.5f, 1.3f, 1.f)), 0.2f + 1e-5f);
    }
}

TEST_F(Combat, HitsStayWhereTheyLandedAndAnEmptyPoolPlaysNothing) {
    world.Step();
    vfx.DamageVfx(1, &target);
    // Both characters walk off; a spark parented to either of them would leave z 1 with it.
    attacker.SetPosition(glm::vec3(0.f, 0.f, 20.f));
    target.SetPosition(glm::vec3(0.f, 0.f, 21.f));
    world.Step();
    EXPECT_NEAR(At(0).z, 1.f, 1e-5f);

    GameObject& bare = GameObject::Create("Bare");
    auto& none = bare.AddComponent<CharCombatVfx>();
    none.effectTemplate = VfxTemplates::HitSparks();
    none.poolSize = 0;
    world.Step();
    none.DamageVfx(0, &target);
    none.DamageVfx(2, nullptr);
    EXPECT_TRUE(none.Pool().Instances().empty());
}

// A level whose path climbs a hill, a hero on it at a chosen distance, and a second character whose
// feet kick up the dust.
struct Steps : ::testing::Test {
    test::World world;
    GameObject& pathGo = GameObject::Create("Path");
    BezierPathComponent& path = pathGo.AddComponent<BezierPathComponent>();
    GameObject& hero = GameObject::Create("Hero");
    CharMovement& heroMovement = hero.AddComponent<CharMovement>();
    Transform& pawn = Node("EnemyPawn", nullptr, glm::vec3(2.f, 5.f, 40.f));
    CharStepsVfx& vfx = pawn.gameObject().AddComponent<CharStepsVfx>();

    Steps() {
        // Height rises from 0 to 9 along the path, so the hero's distance shows in the puff's
        // height.
        path.path = BezierPath({{0.f, 0.f, 0.f}, {0.f, 2.f, 20.f}, {0.f, 8.f, 40.f}, {0.f, 9.f, 60.f}});
        GameObject::Create("PathManager").AddComponent<PathManager>().paths.emplace_back(&path);
        hero.SetTag("Player");
        // The slot gets a movement but no Character: the hero's distance along the path is what
        // the puff depends on.
        HeroSlot::Set(static_cast<Character*>(nullptr), &heroMovement);
        PlaceHero(25.f);
        vfx.leftFoot.Reset(&Node("LeftFoot", &pawn, glm::vec3(-0.1f, 0.06f, 0.3f)));
        vfx.rightFoot.Reset(&Node("RightFoot", &pawn, glm::vec3(0.1f, 0.4f, -0.2f)));
        vfx.effectTemplate = VfxTemplates::StepPuff();
        vfx.poolSize = 2;
    }
    // Starts the movement afresh at the given distance, so a test can move the hero along the path
    // without stepping frames.
    void PlaceHero(float distance) {
        CharMovementData data;
        data.startPosition = distance;
        heroMovement.Initiate(data, nullptr);
    }
    // With two instances, the one used last is the other one: index 0 gives 1, index 1 gives 0.
    glm::vec3 Last() {
        const int used = (vfx.Pool().CurrentIndex() + 1) % 2;
        return vfx.Pool().Instances().at(static_cast<std::size_t>(used))->transform().position();
    }
};

TEST_F(Steps, PuffSitsUnderTheFootAtThePathsHeightAtTheHerosDistance) {
    world.Step();
    ASSERT_EQ(vfx.Pool().Instances().size(), 2u);
    struct Case {
        float heroDistance;
        int stepIndex;
        glm::vec2 footXZ;
    };
    // The pawn stands at x 2, z 40, so its left foot is at 1.9, 40.3 and its right foot at 2.1,
    // 39.8. Step index 0 means the left foot, 1 and 7 the right. The pawn's own height of 5 must
    // not show in the result.
    const Case cases[] = {{25.f, 0, {1.9f, 40.3f}},
                          {25.f, 1, {2.1f, 39.8f}},
                          {50.f, 7, {2.1f, 39.8f}},
                          {5.f, 0, {1.9f, 40.3f}}};
    for (const Case& c : cases) {
        PlaceHero(c.heroDistance);
        vfx.Step(c.stepIndex);
        const glm::vec3 at = Last();
        EXPECT_NEAR(at.x, c.footXZ.x, 1e-5f) << c.stepIndex;
        EXPECT_NEAR(at.z, c.footXZ.y, 1e-5f) << c.stepIndex;
        EXPECT_NEAR(at.y, path.GetPointAtDistance(c.heroDistance).y, 1e-4f)
            << "at distance " << c.heroDistance;
        EXPECT_TRUE(vfx.Pool()
                        .Instances()[static_cast<std::size_t>((vfx.Pool().CurrentIndex() + 1) % 2)]
                        ->isPlaying());
    }
    EXPECT_GT(path.GetPointAtDistance(50.f).y, path.GetPointAtDistance(5.f).y + 3.f)
        << "the cases climb the hill";
}

TEST_F(Steps, FootstepEventsOfTheRunClipPlayTheSteps) {
    AnimationSystem animation(world.engine);
    auto clip = std::make_shared<AnimationClip>("Run", 0.5f, true);
    clip->AddCurve("Hips").AddPositionKey(0.f, glm::vec3(0.f, 1.f, 0.f));
    AnimationEvent left, right;
    left.time = 0.1f;
    right.time = 0.35f;
    left.functionName = right.functionName = CharStepsVfx::kFootStepEvent;
    left.functionHash = right.functionHash = Animator::StringToHash(CharStepsVfx::kFootStepEvent);
    left.intParameter = 0;
    right.intParameter = 1;
    clip->AddEvent(left);
    clip->AddEvent(right);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Run", clip);
    pawn.gameObject().AddComponent<Animator>().SetController(controller);
    vfx.SetEnabled(false);
    vfx.SetEnabled(true);  // picks the animator up

    world.Step(12);  // 0.2 s: the left foot
    // The index moves on by one per step. 0.2 s is past the event at 0.1 and short of the one at
    // 0.35; ten frames later both have fired, which wraps the pool of two back to 0.
    EXPECT_EQ(vfx.Pool().CurrentIndex(), 1);
    EXPECT_NEAR(Last().z, 40.3f, 1e-5f);
    world.Step(10);  // 0.37 s: the right foot
    EXPECT_EQ(vfx.Pool().CurrentIndex(), 0);
    EXPECT_NEAR(Last().z, 39.8f, 1e-5f);

    vfx.SetEnabled(false);
    world.Step(30);
    EXPECT_EQ(vfx.Pool().CurrentIndex(), 0) << "a disabled effect hears no footsteps";
}

TEST_F(Steps, WithoutAHeroThePuffStaysUnderTheFoot) {
    HeroSlot::Clear();
    world.Step();
    vfx.Step(1);
    // With no hero to give a distance, the foot's own height is used: 5 + 0.4.
    EXPECT_NEAR(Last().y, 5.4f, 1e-5f);
    // The hero may come later (spawned after the enemy).
    HeroSlot::Set(static_cast<Character*>(nullptr), &heroMovement);
    vfx.Step(0);
    EXPECT_NEAR(Last().y, path.GetPointAtDistance(25.f).y, 1e-4f);
}

TEST(CharPumpingVfx, BurstsOnEveryRaiseWhileActiveOnly) {
    test::World world;
    GameObject& hero = GameObject::Create("Hero");
    GameObject& burstGo = Instantiate(VfxTemplates::UpgradeBurst(), &hero.transform());
    auto& burst = *burstGo.GetComponent<ParticleSystem>();
    auto& vfx = hero.AddComponent<CharPumpingVfx>();
    vfx.particles.Reset(&burst);
    auto& hub = GameEventManager::Instance();
    world.Step(5);
    EXPECT_EQ(burst.particleCount(), 0);

    int last = 0;
    for (PumpingType type : {PumpingType::HEALTH, PumpingType::DAMAGE, PumpingType::SPEED}) {
        world.Step(3);
        hub.OnPumpingLevelRaised(type);
        EXPECT_TRUE(burst.isEmitting());
        EXPECT_FLOAT_EQ(burst.time(), 0.f) << "starts over";
        world.Step();
        // last holds the count after the previous raise, so each burst has to add to what is still
        // alive.
        EXPECT_GT(burst.particleCount(), last) << "a fresh burst on every raise";
        last = burst.particleCount();
    }

    const std::size_t subscribed = hub.PumpingLevelRaised.Count();
    hero.SetActive(false);
    // The count is compared with the one before, as the shared hub may have other subscribers. One
    // fewer means the handler is really removed while the hero is inactive.
    EXPECT_EQ(hub.PumpingLevelRaised.Count(), subscribed - 1);
    // What the loop started is cleared first, or the system could still be playing for that reason
    // alone.
    burst.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    hub.OnPumpingLevelRaised(PumpingType::HEALTH);
    EXPECT_FALSE(burst.isPlaying());
    hero.SetActive(true);
    hub.OnPumpingLevelRaised(PumpingType::HEALTH);
    EXPECT_TRUE(burst.isPlaying()) << "subscribed again when active again";
}

TEST(VFXLayer, RidesWithTheHeroAndNamesTheNodeForPickupEffects) {
    test::World world;
    // The accessor gives null before a layer exists and again once a destroyed one is gone, so
    // callers have to check it.
    EXPECT_EQ(VFXLayer::LayerTransform(), nullptr);
    GameObject& hero = GameObject::Create("Hero");
    hero.transform().SetPosition(glm::vec3(1.f, 0.f, 5.f));
    GameObject& layerGo = GameObject::Create("VFXLayer");
    auto& layer = layerGo.AddComponent<VFXLayer>();
    layer.offset = glm::vec3(0.f, 1.2f, 0.1f);
    layer.Initiate(&hero.transform());
    EXPECT_EQ(VFXLayer::Instance(), &layer);
    EXPECT_EQ(VFXLayer::LayerTransform(), &layerGo.transform());
    EXPECT_EQ(layerGo.transform().parent(), &hero.transform());
    hero.transform().SetPosition(glm::vec3(1.f, 0.f, 50.f));
    EXPECT_NEAR(glm::length(layerGo.transform().position() - glm::vec3(1.f, 1.2f, 50.1f)), 0.f, 1e-5f);

    // No element slots known: every index is out of range and plays nothing.
    for (int index : {-1, 0, 5}) layer.PlayElementParticles(index);
    EXPECT_TRUE(layer.ElementsParticles().empty());

    Destroy(layerGo);
    world.Step();
    EXPECT_EQ(VFXLayer::LayerTransform(), nullptr);
}

}  // namespace
