/*
 * Drives PlayerSpawnController through whole small levels: a path, some spawn points and a hero
 * template are set up, Initiate is called, and then the hero, the points and PlayerData are
 * examined. The stored spawn index ties these together: Initiate reads it to choose a point, and a
 * checkpoint the hero passes writes it back. A case that needs a given start therefore stores the
 * index before calling Initiate. Tables of cases run in separate scenes, while the restart and
 * skin tests also keep a persistent scene whose objects outlive the level.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GameEventManager.h"
#include "persistence/PlayerData.h"
#include "platform/core/SceneManager.h"
#include "support/InventoryFixture.h"
#include "support/LevelFixture.h"

using leveltest::HeroTemplate;
using leveltest::LevelTest;

namespace {

class PlayerSpawnControllerTest : public LevelTest {};

// The points are created out of order and the hero's setup starts at 7, a distance no point has,
// so neither creation order nor the setup can give the expected result by accident. Index 1 means
// the second point after sorting: orders 3, 1, 2 become 1, 2, 3, and the hero stands at z 20.
TEST_F(PlayerSpawnControllerTest, SpawnPointsAreUsedInTheirOrderWhateverOrderTheyWereFoundIn) {
    struct Case {
        int spawnIndex;
        float expectedZ;
    };
    // Found as orders 3, 1, 2 at z 30, 10, 20. An index that does not fit the level starts it
    // from the beginning.
    const Case cases[] = {{0, 10.f}, {1, 20.f}, {2, 30.f}, {3, 10.f}, {-1, 10.f}};
    for (const Case& c : cases)
        InFreshScene([&] {
            SCOPED_TRACE(c.spawnIndex);
            StraightPath();
            engine::GameObject& level = engine::GameObject::Create("Level");
            engine::GameObject& holder = engine::GameObject::Create("Spawns");
            holder.transform().SetParent(&level.transform(), false);
            holder.transform().SetPosition({5.f, 0.f, 0.f});
            AddSpawn("third", 3, 30.f, false, &holder.transform());
            AddSpawn("first", 1, 10.f, true, &holder.transform());
            AddSpawn("second", 2, 20.f, false, &holder.transform());
            PlayerSpawnController& controller = AddSpawnController();
            PlayerData::Instance().spawnIndex.SetValue(c.spawnIndex);

            Character* hero = controller.Initiate(HeroTemplate(leveltest::HeroSetup(7.f)));
            // An ASSERT returns only from the lambda it stands in, so after a failure InFreshScene
            // still unloads this scene and the loop goes on with the next case.
            ASSERT_NE(hero, nullptr);
            std::vector<int> orders;
            for (const auto& spawn : controller.Spawns()) orders.push_back(spawn->Order());
            EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));
            // The path runs straight along +z from the origin, so a point's z is also its distance
            // along the path, and one expected number serves both checks.
            EXPECT_FLOAT_EQ(hero->transform().position().z, c.expectedZ);
            // Its run starts there, not at the setup's start distance.
            EXPECT_FLOAT_EQ(hero->Movement()->DistanceTraveled(), c.expectedZ);
            // Beside the spawn points' holder, not under it: moving the holder leaves the hero.
            EXPECT_EQ(hero->transform().parent(), &level.transform());
            for (const auto& spawn : controller.Spawns())
                EXPECT_EQ(IsLit(*spawn), spawn->transform().position().z == c.expectedZ) << spawn->name();
            EXPECT_TRUE(hero->Alive());
            EXPECT_FLOAT_EQ(hero->Health(), 100.f);
        });
}

TEST_F(PlayerSpawnControllerTest, ACheckpointPassedIsWhereTheRestartedLevelSpawnsTheHeroAlreadyLit) {
    engine::Scene persistent = engine::SceneManager::CreateScene("Persistent");
    engine::SceneManager::SetActiveScene(persistent);
    PlayerData::Instance();  // lives as long as the game, as in the persistent scene
    // The builder runs at each load, so the second level has new spawn points that know nothing of
    // the first run; the stored index is what carries over. That is why checkpoint1, though passed
    // before, is dark after the restart.
    engine::SceneManager::Register("Level", 1, [this](engine::Scene) {
        StraightPath();
        Road();
        AddSpawn("start", 0, 0.f, true);
        AddSpawn("checkpoint1", 1, 15.f);
        AddSpawn("checkpoint2", 2, 30.f);
        AddSpawnController();
    });
    auto loadLevel = [] {
        // The loaded level must become the active scene because the unload further down takes its
        // target from GetActiveScene; without this it would unload the persistent scene, and
        // PlayerData with it.
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Additive));
        return PlayerSpawnController::Instance();
    };

    PlayerSpawnController* controller = loadLevel();
    Character* hero = controller->Initiate(HeroTemplate());
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->transform().position().z, 0.f);
    // At 20 units a second for 2 seconds the hero covers about 40 units, first through the
    // checkpoint at 15 and then the one at 30, so the stored index ends at 2.
    hero->gameObject().AddComponent<test::Mover>().velocity = {0.f, 0.f, 20.f};
    Run(2.f);
    ASSERT_GT(hero->transform().position().z, 31.f);
    EXPECT_EQ(PlayerData::Instance().spawnIndex.Value(), 2);
    for (const auto& spawn : controller->Spawns()) EXPECT_TRUE(spawn->isActive) << spawn->name();

    // The loss: the level scene goes and comes back, the data store stays.
    auto unload = engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
    ASSERT_TRUE(world.StepUntil([&] { return unload.isDone(); }, 10));
    controller = loadLevel();
    hero = controller->Initiate(HeroTemplate());
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->transform().position().z, 30.f);
    const auto& spawns = controller->Spawns();
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_FALSE(IsLit(*spawns[0]));
    EXPECT_FALSE(IsLit(*spawns[1]));
    EXPECT_TRUE(IsLit(*spawns[2]));
    // Standing in the lit checkpoint's volume changes nothing.
    world.Step(5);
    EXPECT_EQ(PlayerData::Instance().spawnIndex.Value(), 2);
}

TEST_F(PlayerSpawnControllerTest, OnlyTheHerosBodyLightsACheckpointAndNeverTheDefaultSpawn) {
    struct Case {
        const char* name;
        const char* bodyTag;   // tag of the object that carries the rigidbody
        const char* childTag;  // tag of a child holding the collider; null: the collider is on the body
        bool isDefault;
        bool lights;
    };
    // Rows three and four mirror each other: the tags are swapped between body and collider, and
    // the result follows the body. The last row repeats the first with only isDefault changed, so
    // the difference is due to that flag alone.
    const Case cases[] = {
        {"hero body", "Player", nullptr, false, true},
        {"untagged body", "Untagged", nullptr, false, false},
        {"hero collider on an untagged body", "Untagged", "Player", false, false},
        {"untagged collider on the hero body", "Player", "Untagged", false, true},
        {"hero body through the default spawn", "Player", nullptr, true, false},
    };
    for (const Case& c : cases)
        InFreshScene([&] {
            SCOPED_TRACE(c.name);
            StraightPath();
            AddSpawn("start", 0, 50.f, true);
            PlayerSpawn& checkpoint = AddSpawn("checkpoint", 1, 0.f, c.isDefault);
            PlayerSpawnController& controller = AddSpawnController();
            ASSERT_NE(controller.Initiate(HeroTemplate()), nullptr);
            // The spawned hero stands still far ahead; the visitor runs through the checkpoint.
            engine::GameObject& body = engine::GameObject::Create("visitor");
            body.SetTag(c.bodyTag);
            body.transform().SetPosition({0.f, 1.f, -3.f});
            body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
            engine::GameObject* colliderHolder = &body;
            if (c.childTag) {
                colliderHolder = &engine::GameObject::Create("part");
                colliderHolder->SetTag(c.childTag);
                colliderHolder->transform().SetParent(&body.transform(), false);
            }
            colliderHolder->AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
            body.AddComponent<test::Mover>().velocity = {0.f, 0.f, 6.f};
            int raised = 0;
            checkpoint.CheckPointActivated.Add(&raised, [&](PlayerSpawn*) { ++raised; });
            // Reset just before the run, so a 1 read afterwards can only come from the checkpoint,
            // whose index is 1.
            PlayerData::Instance().spawnIndex.SetValue(0);

            // 90 frames are 1.5 seconds, so at 6 units a second the visitor goes from z -3 to
            // about 6. The assertion that it passed 2 gives an unlit checkpoint its meaning: the
            // body did cross the whole box, which ends at 0.5.
            world.Step(90);
            ASSERT_GT(body.transform().position().z, 2.f);
            EXPECT_EQ(IsLit(checkpoint), c.lights);
            EXPECT_EQ(raised, c.lights ? 1 : 0);
            EXPECT_EQ(PlayerData::Instance().spawnIndex.Value(), c.lights ? 1 : 0);
        });
}

TEST_F(PlayerSpawnControllerTest, TheHeroGathersFireAndStoneFromEmptyAndLateHudSubscribersAreReplayedThat) {
    StraightPath();
    AddSpawn("start", 0, 0.f, true);
    PlayerSpawnController& controller = AddSpawnController();
    // What a previous run of the hub may still remember.
    GameEventManager& hub = GameEventManager::Instance();
    // Values other than zero, so that a late subscriber who is replayed the old run instead of the
    // new hero's start would be noticed.
    hub.OnPlayerAdrenalinUpdated(0.7f);
    hub.OnPlayerElementsUpdated(0.3f, 0.4f);

    Character* hero = controller.Initiate(HeroTemplate());
    ASSERT_NE(hero, nullptr);
    // The level has no element generator: the pair is Fire and Stone.
    ASSERT_NE(hero->charVisualManager, nullptr);
    ASSERT_NE(hero->charVisualManager->Elements(), nullptr);
    EXPECT_EQ(*hero->charVisualManager->Elements(), (std::vector<EElement>{EElement::Fire, EElement::Stone}));
    EXPECT_EQ(*hero->charVisualManager->Amounts(), (std::vector<float>{0.f, 0.f}));
    EXPECT_EQ(hero->charVisualManager->defaultSkin, ESkin::Hero);
    std::vector<float> adrenaline;
    std::vector<std::pair<float, float>> elements;
    // Nothing is raised and no frame runs between these Add calls and the checks, so the single
    // value in each list can only come from the replay inside Add.
    hub.PlayerAdrenalinUpdated.Add(this, [&](float a) { adrenaline.push_back(a); });
    hub.PlayerElementsUpdated.Add(this, [&](float f, float s) { elements.emplace_back(f, s); });
    EXPECT_EQ(adrenaline, (std::vector<float>{0.f}));
    EXPECT_EQ(elements, (std::vector<std::pair<float, float>>{{0.f, 0.f}}));
}

TEST_F(PlayerSpawnControllerTest, ALevelWithoutSpawnPointsOrWithAnEmptyTemplateSpawnsNobody) {
    engine::LogCapture log;
    StraightPath();
    PlayerSpawnController& controller = AddSpawnController();
    EXPECT_EQ(controller.Initiate(HeroTemplate()), nullptr);
    AddSpawn("start", 0, 0.f, true);
    EXPECT_EQ(controller.Initiate(engine::Prefab{"Nothing", {}}), nullptr);
    // The second call found the point once, not twice.
    EXPECT_EQ(controller.Spawns().size(), 1u);
}

TEST_F(PlayerSpawnControllerTest, TheHeroWearsTheSkinSelectedInTheInventory) {
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Persistent"));
    inventorytest::SmallCatalogue c;
    PlayerInventory& inventory = inventorytest::Place(c);
    struct Step {
        const char* what;
        std::function<void()> act;
        ESkin worn;
    };
    // The steps build on each other and must keep this order. The first claim takes the shark and
    // moves the skins' pointer on, so the later claim yields the pig. A claim made with true
    // leaves the item locked and the worn skin unchanged; one made with false puts the new skin
    // on.
    const Step steps[] = {
        {"a new player", [] {}, ESkin::Hero},
        {"the shark claimed without the advert is locked", [&] { inventory.AddSkinOnPoint(true); },
         ESkin::Hero},
        {"the shark unlocked and chosen",
         [&] {
             inventory.UnlockItem(*c.shark);
             inventory.SelectItemByType(*c.shark);
         },
         ESkin::Shark},
        {"the pig taken with the advert", [&] { inventory.AddSkinOnPoint(false); }, ESkin::Pig},
    };
    for (const Step& step : steps)
        InFreshScene([&] {
            SCOPED_TRACE(step.what);
            step.act();
            StraightPath();
            AddSpawn("start", 0, 0.f, true);
            Character* hero = AddSpawnController().Initiate(HeroTemplate());
            ASSERT_NE(hero, nullptr);
            EXPECT_EQ(hero->charVisualManager->defaultSkin, step.worn);
        });

    // Only a hand-edited save selects no skin: the hero still gets one, and the log says why.
    engine::LogCapture log;
    // This item is made on the spot and is not part of the catalogue, so selecting it leaves no
    // skin selected. Initiate then falls back to the hero skin instead of failing.
    inventory.SelectItemByType(*inventorytest::Skin("ghost", ESkin::Clown));
    InFreshScene([&] {
        StraightPath();
        AddSpawn("start", 0, 0.f, true);
        Character* hero = AddSpawnController().Initiate(HeroTemplate());
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->charVisualManager->defaultSkin, ESkin::Hero);
        EXPECT_TRUE(log.Contains("the inventory has no selected skin"));
    });
}

}  // namespace
