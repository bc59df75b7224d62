#include <cmath>
#include <string>
#include <vector>

#include "character/CameraController.h"
#include "character/CharSetup.h"
#include "character/MoneyLifter.h"
#include "character/Pawn.h"
#include "combat/EnemiesListManager.h"
#include "combat/Enemy.h"
#include "combat/EnemyController.h"
#include "elements/ElementGenerator.h"
#include "flow/FinishController.h"
#include "flow/PlayerSpawn.h"
#include "flow/PlayerSpawnController.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestLevelFixture.h"
#include "visuals/CharLayersController.h"
#include "visuals/CharVisualManager.h"
#include "visuals/CopyPose.h"
#include "visuals/SkinManager.h"

namespace scenario {
namespace {

constexpr float kFall = 19.96f;  // the runner's falling acceleration, units/s²

std::vector<PlayerSpawn*> Spawns() {
    std::vector<PlayerSpawn*> out;
    for (const auto& s : PlayerSpawnController::Instance()->Spawns()) out.push_back(s.get());
    return out;
}

// --- spawning --------------------------------------------------------------------------------

struct SpawnCase {
    int storedIndex;
    int usedIndex;  // an index past the level's list starts the level from its beginning
    float distance;
};
void PrintTo(const SpawnCase& c, std::ostream* os) { *os << "stored index " << c.storedIndex; }

class SpawnTest : public TestLevelTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnTest, TheHeroStartsAtTheStoredCheckpointWearingTheSelectedSkin) {
    const SpawnCase c = GetParam();
    OpenLevel(c.storedIndex);

    EXPECT_NEAR(movement->DistanceTraveled(), c.distance, 1e-3f);
    EXPECT_NEAR(HeroRight(), 0.f, 1e-3f);
    EXPECT_NEAR(HeroHeight(), 0.f, 1e-3f);
    const std::vector<PlayerSpawn*> spawns = Spawns();
    ASSERT_EQ(spawns.size(), Level().spawnPoints.size());
    for (std::size_t i = 0; i < spawns.size(); ++i)
        EXPECT_EQ(spawns[i]->isActive, static_cast<int>(i) == c.usedIndex) << "spawn point " << i;
    // A new player wears the starter skin.
    ASSERT_TRUE(hero->charVisualManager);
    EXPECT_EQ(hero->charVisualManager->defaultSkin, ESkin::Hero);
    const SkinManager* skin = hero->charVisualManager->Skin();
    ASSERT_NE(skin, nullptr);
    // Worn: under the hero, following its pawn.
    EXPECT_TRUE(skin->transform().IsChildOf(hero->transform()));
    ASSERT_TRUE(skin->copyPose);
    EXPECT_EQ(skin->copyPose->copyFrom.get(), hero->charVisualManager->pawnRoot.get());
    EXPECT_TRUE(skin->copyPose->IsEnabled());

    // The hero stands until the first tap, then runs on from there.
    world.Step(30);
    EXPECT_NEAR(movement->DistanceTraveled(), c.distance, 1e-3f);
    StartRun();
    world.Step(60);
    EXPECT_GT(movement->DistanceTraveled(), c.distance + 3.f);
    EXPECT_TRUE(hero->Alive());
}

INSTANTIATE_TEST_SUITE_P(TestLevel, SpawnTest,
                         ::testing::Values(SpawnCase{0, 0, 14.f}, SpawnCase{2, 2, 225.f},
                                           SpawnCase{3, 3, 340.f}, SpawnCase{9, 0, 14.f}),
                         [](const ::testing::TestParamInfo<SpawnCase>& info) {
                             return "StoredIndex" + std::to_string(info.param.storedIndex);
                         });

// --- steering --------------------------------------------------------------------------------

// The skin chosen in the inventory is the body the hero runs in, and putting on another swaps it.
TEST_F(TestLevelTest, TheHeroRunsInTheSkinChosenInTheInventory) {
    PlayerInventory& inventory = PlayerInventory::Instance();
    const auto shark = ItemsManager::Instance().GetItemOnPointer(ItemType::Skins);
    ASSERT_NE(shark, nullptr);
    inventory.AddSkinOnPoint(false);  // taken with the advert: selected at once
    OpenLevel();
    ASSERT_TRUE(hero->charVisualManager);
    EXPECT_EQ(hero->charVisualManager->defaultSkin, dynamic_cast<const ItemDataSkins&>(*shark).Skin());
    ASSERT_NE(hero->charVisualManager->Skin(), nullptr);
    EXPECT_EQ(hero->charVisualManager->Skin()->gameObject().name(), "Skin_Shark");

    auto starter =
        std::dynamic_pointer_cast<ItemDataSkins>(ItemsManager::Instance().GetItemsByType(ItemType::Skins)[0]);
    ASSERT_NE(starter, nullptr);
    inventory.SelectItemByType(*starter);
    starter->Equped();
    EXPECT_TRUE(starter->isEquipped);
    EXPECT_EQ(hero->charVisualManager->defaultSkin, ESkin::Hero);
    EXPECT_EQ(hero->charVisualManager->Skin()->gameObject().name(), "Skin_Hero");
}

TEST_F(TestLevelTest, ADragRightMovesTheHeroRightWithinHalfTheLevelWidth) {
    OpenLevel();
    StartRun();
    ASSERT_TRUE(RunTo(12.f));
    Drag(0.5f, 0.6f, 10);
    const float nudged = HeroRight();
    EXPECT_GT(nudged, 0.3f);
    EXPECT_LT(nudged, 2.f);
    EXPECT_LT(movement->CurrentAxisPosition(), 0.f);  // the movement counts leftwards

    const float halfWidth = hero->characterSetup->levelWidth * 0.5f;
    Drag(0.3f, 1.f, 20);
    EXPECT_NEAR(HeroRight(), halfWidth, 1e-3f);
    Drag(0.9f, 0.f, 25);
    EXPECT_NEAR(HeroRight(), -halfWidth, 1e-3f);
    EXPECT_LT(movement->DistanceTraveled(), 90.f) << "the case must stay on the wide road";
    EXPECT_TRUE(hero->Alive());
}

TEST_F(TestLevelTest, TheHigherLedgeIsAWallAndTheLowerOneADrop) {
    OpenLevel(1);  // the checkpoint before the ledges
    StartRun();
    ASSERT_TRUE(RunTo(104.f));
    EXPECT_NEAR(HeroHeight(), 1.5f, 1e-2f);  // the road is raised between the ledges

    Drag(0.5f, 1.f, 15);
    EXPECT_GT(HeroRight(), 1.f);
    EXPECT_LT(HeroRight(), 2.f);  // stopped at the foot of the higher ledge
    EXPECT_NEAR(HeroHeight(), 1.5f, 1e-2f);

    // Over the lower ledge's edge: the hero falls, frame by frame, at the runner's acceleration.
    const int first = engine::Time::frameCount() + 1;
    finger.Drag(first, At(0.9f), At(0.f), 20);
    std::vector<float> heights;
    for (int i = 0; i < 50; ++i) {
        world.Step();
        heights.push_back(HeroPosition().y);
    }
    const float expected = -kFall * test::World::kFrame * test::World::kFrame;
    int fallingFrames = 0;
    for (std::size_t i = 1; i + 1 < heights.size(); ++i)
        if (std::fabs(heights[i + 1] - 2.f * heights[i] + heights[i - 1] - expected) < 1e-4f) ++fallingFrames;
    EXPECT_GE(fallingFrames, 15);
    EXPECT_LT(HeroRight(), -2.f);
    EXPECT_NEAR(HeroHeight(), 0.f, 1e-2f);  // landed on the lower ledge
    EXPECT_TRUE(hero->Alive());
    EXPECT_TRUE(movement->IsMoving());
}

// --- the gap ---------------------------------------------------------------------------------

class GapTest : public TestLevelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GapTest, OverTheGapTheHeroDiesUnlessItFlies) {
    const bool flying = GetParam();
    OpenLevel(0);
    std::vector<bool> died, dead;
    hero->OnCharacterDied.Add(this, [&](bool isSelf) { died.push_back(isSelf); });
    GameEventManager::Instance().PlayerDead.Add(this, [&](bool bySelf) { dead.push_back(bySelf); });
    StartRun();
    JumpTo(190.f);
    if (flying) hero->SetState(ECharState::Fly);

    const bool crossed = RunTo(215.f, 300);
    if (flying) {
        EXPECT_TRUE(crossed);
        EXPECT_TRUE(hero->Alive());
        EXPECT_TRUE(died.empty());
    } else {
        EXPECT_FALSE(crossed);
        EXPECT_FALSE(hero->Alive());
        EXPECT_EQ(died, std::vector<bool>{true});
        EXPECT_EQ(dead, std::vector<bool>{true});
        EXPECT_GT(movement->DistanceTraveled(), 200.f);
        EXPECT_LT(movement->DistanceTraveled(), 212.f);
        EXPECT_TRUE(hero->pawn->IsRagdollEnabled());
    }
    GameEventManager::Instance().PlayerDead.RemoveOwner(this);
}

INSTANTIATE_TEST_SUITE_P(TestLevel, GapTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Flying" : "Running";
                         });

// --- checkpoints -----------------------------------------------------------------------------

TEST_F(TestLevelTest, CheckpointsLightOnceAndARestartStartsAtTheLastOne) {
    OpenLevel(0);
    PlayerSpawn* checkpoint = Spawns()[1];
    int lit = 0;
    checkpoint->CheckPointActivated.Add(this, [&](PlayerSpawn*) { ++lit; });
    StartRun();
    JumpTo(78.f);
    ASSERT_TRUE(RunTo(88.f));
    EXPECT_TRUE(checkpoint->isActive);
    EXPECT_TRUE(checkpoint->vfxMesh->activeSelf());
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(PlayerData::Instance().spawnIndex.Value(), 1);
    JumpTo(78.f);  // through it again
    ASSERT_TRUE(RunTo(88.f));
    EXPECT_EQ(lit, 1);
    EXPECT_FALSE(Spawns()[2]->isActive);

    // A fall, then the lose panel's restart: the level is built again with the hero at the
    // checkpoint it reached.
    JumpTo(195.f);
    world.Step(60);
    ASSERT_FALSE(hero->Alive());
    const engine::Ref<Character> fallen(hero);
    GameEventManager::Instance().OnLevelRestartButtonClicked();
    ASSERT_TRUE(world.StepUntil([&] { return !fallen && GameController::Player() != nullptr; }, 10));
    AddStartScreen();
    FindHero();
    EXPECT_NEAR(movement->DistanceTraveled(), 85.f, 1e-3f);
    EXPECT_TRUE(Spawns()[1]->isActive);
    EXPECT_FALSE(Spawns()[0]->isActive);
    StartRun();
    ASSERT_TRUE(RunTo(95.f));
    EXPECT_TRUE(hero->Alive());
}

// --- speed modifiers -------------------------------------------------------------------------

TEST_F(TestLevelTest, TheSlowZoneActsWhileInsideAndTheBarrierOnceFadingOut) {
    OpenLevel(1);
    const LevelZone& zone = Level().zones[0];
    const LevelObstacle& barrier = Level().obstacles[0];
    StartRun();
    ASSERT_TRUE(RunTo(zone.at.distance - 2.f));
    EXPECT_EQ(movement->SpeedModifier, 0.f);
    ASSERT_TRUE(RunTo(zone.at.distance + zone.length * 0.5f));
    EXPECT_FLOAT_EQ(movement->SpeedModifier, -zone.reduceBaseSpeed);
    ASSERT_TRUE(RunTo(zone.at.distance + zone.length + 2.f));
    EXPECT_EQ(movement->SpeedModifier, 0.f);

    ASSERT_TRUE(world.StepUntil([&] { return movement->SpeedModifier != 0.f; }, 300));
    EXPECT_NEAR(movement->DistanceTraveled(), barrier.at.distance, 1.f);
    EXPECT_NEAR(movement->SpeedModifier, -barrier.reduceBaseSpeed, 0.1f);
    world.Step(static_cast<int>(barrier.resetTime * 0.5f / test::World::kFrame));
    EXPECT_NEAR(movement->SpeedModifier, -barrier.reduceBaseSpeed * 0.5f, 0.1f);
    // Gone once the reset time has passed since the hit (the gap comes soon after).
    const int half = static_cast<int>(barrier.resetTime * 0.5f / test::World::kFrame);
    int frames = 0;
    while (movement->SpeedModifier != 0.f && frames < 2 * half) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(movement->SpeedModifier, 0.f);
    EXPECT_NEAR(frames, half, 3);
}

// --- pickups and path enemies ----------------------------------------------------------------

TEST_F(TestLevelTest, AMoneyLifterAddsItsAmountOnceAndVanishes) {
    OpenLevel(0);
    auto& money = PlayerData::Instance().moneyAmountReceived;
    money.SetValue(0);
    std::vector<engine::Ref<MoneyLifter>> lifters;
    for (MoneyLifter* l : engine::FindObjectsOfType<MoneyLifter>()) lifters.emplace_back(l);
    ASSERT_EQ(lifters.size(), 5u);
    engine::Transform* group = lifters[0]->transform().parent();
    StartRun();
    ASSERT_TRUE(RunTo(45.f));
    EXPECT_EQ(money.Value(), 0);
    ASSERT_TRUE(world.StepUntil([&] { return money.Value() != 0; }, 120));
    EXPECT_EQ(money.Value(), 5);
    // Its sparkle stays behind, beside where the lifter was, and plays.
    world.Step();
    EXPECT_FALSE(lifters[0]);
    bool sparkling = false;
    for (engine::ParticleSystem* p : engine::FindObjectsOfType<engine::ParticleSystem>())
        sparkling |=
            p->gameObject().name() == "Sparkle" && p->transform().parent() == group && p->isPlaying();
    EXPECT_TRUE(sparkling);

    // Only the lifter on the centre line stood in the hero's way; it counted once.
    ASSERT_TRUE(RunTo(65.f));
    EXPECT_EQ(money.Value(), 5);
    EXPECT_TRUE(lifters[1]);
    EXPECT_TRUE(lifters[2]);
}

TEST_F(TestLevelTest, PathEnemiesFlyAwayAsRagdollsAndAddTheirCost) {
    OpenLevel(2);  // past the gap
    auto& money = PlayerData::Instance().moneyAmountReceived;
    money.SetValue(0);
    StartRun();
    ASSERT_TRUE(RunTo(294.f));
    const int collected = money.Value();  // the lifters on the way
    struct Standing {
        engine::Ref<Enemy> enemy;
        glm::vec3 position;
    };
    std::vector<Standing> enemies;
    for (Enemy* e : engine::FindObjectsOfType<Enemy>())
        enemies.push_back({engine::Ref<Enemy>(e), e->transform().position()});
    ASSERT_EQ(enemies.size(), Level().enemies.size());
    for (const Standing& s : enemies) EXPECT_TRUE(s.enemy->Alive());

    ASSERT_TRUE(RunTo(312.f));
    world.Step(40);
    int knocked = 0;
    std::vector<bool> fell(enemies.size(), false);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Standing& s = enemies[i];
        // The two on the centre line stood in the hero's way; the others fall only if a flying
        // body hit them.
        const bool inTheWay = std::fabs(Level().enemies[i].at.offset) < 0.1f;
        if (inTheWay) EXPECT_FALSE(s.enemy->Alive()) << "enemy " << i;
        if (s.enemy->Alive()) continue;
        ++knocked;
        fell[i] = true;
        EXPECT_TRUE(s.enemy->pawn->IsRagdollEnabled());
        if (!inTheWay) continue;
        // Its body flew: some part of it is well away from where the enemy stood.
        float farthest = 0.f;
        for (const auto& body : s.enemy->pawn->RagdollBodies())
            if (body) farthest = std::max(farthest, glm::length(body->transform().position() - s.position));
        EXPECT_GT(farthest, 1.f) << "enemy " << i;
    }
    EXPECT_EQ(money.Value(), collected + knocked * enemies[0].enemy->setup->Cost());

    // They vanish after their death delay.
    world.Step(static_cast<int>(enemies[0].enemy->setup->DeathDelay() / test::World::kFrame) + 5);
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (fell[i]) EXPECT_FALSE(enemies[i].enemy->gameObject().activeSelf()) << "enemy " << i;
    EXPECT_TRUE(hero->Alive());
}

// --- the finish and the fight ----------------------------------------------------------------

TEST_F(TestLevelTest, AtLoadTheBossWearsTheRostersSkinWithTheLevelsBossElementsLayeredOnIt) {
    OpenLevel();
    Character& boss = *FinishController::Instance()->Enemy();
    const CharVisualManager& look = *boss.charVisualManager;
    ElementGenerator& generator = *ElementGenerator::Instance();
    const std::vector<EElement> expected = generator.GetElementsOrderedByLayer(generator.BossElements());
    ASSERT_EQ(expected.size(), 2u) << "the generator deals the boss two elements";
    EXPECT_EQ(look.defaultSkin, EnemiesListManager::Instance()->GetCurrentEnemySkin());
    EXPECT_NE(look.defaultSkin, ESkin::Hero) << "the player's own skin is never the boss";
    ASSERT_TRUE(look.Elements());
    EXPECT_EQ(*look.Elements(), expected);
    // The body grows both layers, towards 1 for the first and 0.5 for the second.
    ASSERT_NE(look.Skin(), nullptr);
    const auto* layers = look.Skin()->gameObject().GetComponentInChildren<CharLayersController>();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->Layers().size(), 2u);
    world.Step(600);
    ASSERT_EQ(look.Amounts()->size(), 2u);
    EXPECT_NEAR((*look.Amounts())[0], 1.f, 0.01f);
    EXPECT_NEAR((*look.Amounts())[1], 0.5f, 0.01f);
    EXPECT_EQ(boss.CurrentState(), ECharState::Combat);
    EXPECT_FLOAT_EQ(boss.Health(), boss.MaxHealth());
}

TEST_F(TestLevelTest, TheBossThatBringsANewSkinShowsItBare) {
    PlayerData::Instance().currentSkin.SetValue(99);
    OpenLevel();
    const CharVisualManager& look = *FinishController::Instance()->Enemy()->charVisualManager;
    const auto next = ItemsManager::Instance().GetItemOnPointer(ItemType::Skins);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(look.defaultSkin, static_cast<const ItemDataSkins&>(*next).Skin());
    ASSERT_TRUE(look.Elements());
    EXPECT_TRUE(look.Elements()->empty());
    ASSERT_NE(look.Skin(), nullptr);
    const auto* layers = look.Skin()->gameObject().GetComponentInChildren<CharLayersController>();
    EXPECT_TRUE(!layers || layers->Layers().empty());
}

TEST_F(TestLevelTest, OnceTheFightStartsTheBossStrikesTheHeroEveryFewSeconds) {
    OpenLevel(3);
    Character& boss = *FinishController::Instance()->Enemy();
    StartRun();
    JumpTo(430.f);
    ASSERT_TRUE(world.StepUntil([&] { return hero->CurrentState() == ECharState::Combat; }, 600));
    const float full = hero->Health();
    ASSERT_FLOAT_EQ(full, hero->MaxHealth());
    // No blow lands before the first 1.3 s have passed; one has within a second more.
    world.Step(static_cast<int>(1.25f / test::World::kFrame));
    EXPECT_FLOAT_EQ(hero->Health(), full);
    ASSERT_TRUE(world.StepUntil([&] { return hero->Health() < full; }, 60));
    EXPECT_FLOAT_EQ(hero->Health(), full - boss.Damage());
    // And the next about 1.3 s later.
    ASSERT_TRUE(world.StepUntil([&] { return hero->Health() < full - boss.Damage(); }, 100));
    EXPECT_FLOAT_EQ(hero->Health(), full - 2.f * boss.Damage());
    EXPECT_EQ(GameEventManager::Instance().PlayerHealthUpdated.last(),
              std::make_tuple(hero->Health(), hero->MaxHealth()));
}

TEST_F(TestLevelTest, BeatingTheBossMovesTheRosterOnCompletesTheLevelAndPaysItsMoney) {
    OpenLevel(3);
    Character& boss = *FinishController::Instance()->Enemy();
    PlayerData& data = PlayerData::Instance();
    int won = 0;
    GameEventManager::Instance().EnemyDead.Add(this, [&](bool) { ++won; });
    StartRun();
    JumpTo(430.f);
    ASSERT_TRUE(world.StepUntil([&] { return hero->CurrentState() == ECharState::Combat; }, 600));
    data.moneyAmountReceived.SetValue(data.moneyAmountReceived.Value() + 25);  // picked up on the way
    // A quick player with its adrenaline full, as a run that gathered its elements brings it: the
    // boss is built to last some seconds against that, and to win against anything much slower.
    hero->SetAdrenalin(1.f);
    for (int tap = 0; tap < 1000 && boss.Alive() && hero->Alive(); ++tap) {
        Tap();
        world.Step(5);
    }
    ASSERT_FALSE(boss.Alive()) << "the hero's taps beat the boss";
    EXPECT_TRUE(hero->Alive());
    EXPECT_LT(hero->Health(), hero->MaxHealth()) << "the boss struck back";
    EXPECT_EQ(won, 1);
    EXPECT_EQ(data.level.Value(), 2);
    // Without a level sequence the level pays its default, in place of what the run picked up.
    EXPECT_EQ(data.moneyAmountReceived.Value(), EnemyController::kDefaultLevelCurrency);
    // The shipped roster's first skin takes three wins: a third of it, rounded up, and stored.
    EXPECT_EQ(data.currentSkin.Value(), 34);
    PlayerPrefsData<int> storedPieces("CurrentSkin", -1);
    EXPECT_EQ(storedPieces.Value(), 34);
    GameEventManager::Instance().EnemyDead.RemoveOwner(this);
}

TEST_F(TestLevelTest, CrossingTheFinishWalksToTheFightSpotWhereTapsStrikeTheBossWithTheCombo) {
    OpenLevel(3);
    FinishController& finish = *FinishController::Instance();
    Character& boss = *finish.Enemy();
    // Its driver has set it up at the level's start, facing the hero.
    ASSERT_TRUE(boss.Alive());
    ASSERT_EQ(boss.CurrentState(), ECharState::Combat);
    const float bossHealth = boss.Health();

    int grounded = 0, combat = 0;
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerGroundedOnFinish.Add(this, [&](Character&) { ++grounded; });
    hub.CombatStarted.Add(this, [&] { ++combat; });
    StartRun();
    JumpTo(430.f);
    // Off the centre line, so the walk to the fight spot has to bring the hero back to it.
    Drag(0.5f, 0.7f, 10);
    ASSERT_GT(std::fabs(HeroRight()), 0.5f);
    ASSERT_TRUE(world.StepUntil([&] { return hero->CurrentState() == ECharState::Combat; }, 600));
    EXPECT_EQ(grounded, 1);
    EXPECT_EQ(combat, 1);
    EXPECT_FLOAT_EQ(movement->DistanceTraveled(), Level().FightDistance());
    EXPECT_FALSE(movement->IsMoving());
    CameraController& camera = *CameraController::Instance();
    EXPECT_TRUE(camera.UsesTargetRotation());
    EXPECT_EQ(camera.Target(), finish.CameraTarget());
    world.Step(30);
    EXPECT_LT(std::fabs(HeroRight()), 0.05f);

    engine::Animator& animator = *hero->pawn->animator;
    const char* blows[] = {"Attack_01", "Attack_02", "Attack_03", "Attack_04"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        Tap();
        EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName(blows[k % 4]));
        EXPECT_EQ(hero->Combo(), (k + 1) % 4);
        world.Step(30);  // the blow lands
        EXPECT_FLOAT_EQ(boss.Health(), bossHealth - hero->Damage() * static_cast<float>(k + 1));
    }
    hub.PlayerGroundedOnFinish.RemoveOwner(this);
    hub.CombatStarted.RemoveOwner(this);
}

}  // namespace
}  // namespace scenario
