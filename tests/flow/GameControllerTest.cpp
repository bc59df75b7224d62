/*
 * Plays the level flow from tap to reload by firing hub events by hand, then reads what followed
 * from four places: the SDK's reports and ads, the player data in memory and on disk, the panels,
 * and the loaded scenes. A test loads a level, fires the first tap, then a death, and may go on to
 * continue or restart. The order matters, because deaths before the tap are ignored and a finished
 * level ignores further ones. Reloads and panels take effect over later frames, so the tests step
 * the world before checking them. Weak references to the old controller show whether a level was
 * really replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/OstrelManager.h"
#include "inventory/ItemsManager.h"
#include "platform/core/Application.h"
#include "platform/ui/UILayout.h"
#include "sequence/SceneController.h"
#include "support/InventoryFixture.h"
#include "support/LevelFixture.h"
#include "support/PanelsFixture.h"

using leveltest::FlowTest;

namespace {

class GameControllerTest : public FlowTest {
protected:
    static engine::LocalSdk& Sdk() { return engine::LocalSdk::Current(); }
    // An empty string stands for no interstitial, so one comparison can check both a placement's
    // name and that nothing is showing.
    static std::string OnScreen() { return Sdk().InterstitialOnScreen().value_or(""); }

    // The level with its panels and the element pieces' manager, as a level scene holds them.
    void LoadLevelWithPanels() {
        // The panels are made inside the scene's builder, right after the level, so a scene load
        // brings both. The builder captures the fixture, which therefore has to outlive the
        // registration's use.
        engine::SceneManager::Register("Level", 1, [this](engine::Scene) {
            BuildLevel({});
            _panels = std::make_unique<panelstest::LevelPanels>();
        });
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Additive));
        world.Step();
    }
    // Releases in the reverse order of building: the panels' holder goes first, while the level it
    // was built on is still loaded.
    void UnloadLevelWithPanels() {
        _panels.reset();
        UnloadLevel();
    }
    // Converts seconds to frames at 60 a second, rounding up and adding one so that a delay of
    // exactly that length has passed. Two seconds become 120 + 1 = 121 steps.
    void Seconds(float seconds) { world.Step(static_cast<int>(std::ceil(seconds * 60.f)) + 1); }
    panelstest::LevelPanels& Panels() { return *_panels; }

    // Null until a level with panels has been built and again after it is unloaded; Panels()
    // dereferences it unchecked, so it may only be called in between.
    std::unique_ptr<panelstest::LevelPanels> _panels;
};

TEST_F(GameControllerTest, TwoTapsStartTheLevelOnceAndTheBannerFollowsItsGate) {
    struct Case {
        int level;
        bool banner;
    };
    // The two levels lie on either side of the banner's gate: level 1 shows none, level 2 does.
    const Case cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Data().level.SetValue(c.level);
        LoadLevel();
        // The SDK is not restarted between the rounds of this loop, so reports pile up. Comparing
        // with the count taken before the taps isolates this round's single report.
        const std::size_t before = Events("level_started").size();
        int started = 0;
        Hub().GamePlayStarted.Add(this, [&] { ++started; });
        Hub().OnFirstTapDetected();
        Hub().OnFirstTapDetected();
        EXPECT_EQ(started, 1);
        const auto reports = Events("level_started");
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_EQ(reports.back()["level"], c.level);
        EXPECT_TRUE(GameController::Instance()->IsLevelStarted());
        world.Step();
        EXPECT_EQ(Sdk().IsBannerVisible(), c.banner);
        EXPECT_TRUE(Hero().Movement()->IsMoving());  // the hero heard the start
        UnloadLevel();
    }
}

TEST_F(GameControllerTest, AWonLevelIsStoredAndShowsThePopupAndTheInterstitialsItsGatesAllow) {
    struct Case {
        int level;
        bool rateApp;
        bool interstitials;  // before the result panel, and after it on continue
    };
    // With the shipped gates: winning level 1 stores 2, which is past the rate gate (1) but not
    // the interstitial gate (2); winning level 2 stores 3, past both.
    const Case cases[] = {{1, true, false}, {2, true, true}};
    // Each round covers the win, its duplicate reports, the two interstitial placements and the
    // reload on continue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        adstest::StartSdk();
        Data().level.SetValue(c.level);
        // Non-zero starting values make the resets visible: the win must bring 3 revives and spawn
        // index 2 back to 0.
        Data().revivesCount.SetValue(3);
        Data().spawnIndex.SetValue(2);
        LoadLevel();
        Hub().OnFirstTapDetected();
        // Half adrenaline fixes the reported score at 0.5 * 100 = 50.
        Hero().SetAdrenalin(0.5f);
        Hub().OnEnemyDead(false);

        const auto completed = Events("level_completed");
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(completed[0]["level"], c.level);
        EXPECT_EQ(completed[0]["score"], 50);
        EXPECT_EQ(Hero().CurrentState(), ECharState::Result);
        EXPECT_EQ(Data().level.Value(), c.level + 1);
        EXPECT_EQ(Stored("level"), c.level + 1);
        EXPECT_EQ(Stored("RevivesCount"), 0);
        // The checkpoint is forgotten in memory only.
        EXPECT_EQ(Data().spawnIndex.Value(), 0);
        // A null here means the key was never written, which differs from the stored 0 of the
        // revive count above.
        EXPECT_EQ(Stored("SpawnIndex"), nullptr);
        EXPECT_EQ(Sdk().RateAppPopupCount(), c.rateApp ? 1 : 0);
        EXPECT_EQ(OnScreen(), c.interstitials ? OstrelManager::InterLevelCompletedBefore : "");
        EXPECT_FALSE(GameController::Instance()->IsLevelStarted());

        // A second death report of the same level changes nothing.
        Hub().OnEnemyDead(false);
        Hub().OnPlayerDead(false);
        EXPECT_EQ(Events("level_completed").size(), 1u);
        EXPECT_EQ(Events("level_failed").size(), 0u);
        EXPECT_EQ(Data().level.Value(), c.level + 1);

        // At level 1 nothing is up and there is nothing to close. At level 2 the first
        // interstitial is taken off the screen, so the name read after continue belongs to the
        // second placement.
        if (!OnScreen().empty()) Sdk().CloseInterstitial();
        Hub().OnLevelContinueButtonClicked();
        EXPECT_EQ(OnScreen(), c.interstitials ? OstrelManager::InterLevelCompletedAfter : "");
        if (!OnScreen().empty()) Sdk().CloseInterstitial();
        // Continue loads the level scene again (there is no scene controller to pick another).
        const engine::Ref<GameController> old(GameController::Instance());
        // The reload is not immediate, so a few frames pass first. The old reference turning false
        // while an instance exists proves a new controller took over, not that the old one was
        // reset.
        world.Step(3);
        EXPECT_FALSE(old);
        ASSERT_NE(GameController::Instance(), nullptr);
        ASSERT_NE(GameController::Player(), nullptr);
        UnloadLevel();
    }
}

TEST_F(GameControllerTest, ScoreIsTheAdrenalinePercentageRoundedHalfToEven) {
    struct Case {
        float adrenalin;
        int score;
    };
    // 0.625 and 0.375 are exact in binary, so they give true ties: 62.5 goes down to the even 62
    // and 37.5 up to the even 38. Rounding halves upwards would give 63 for the first. 0.333 gives
    // 33.3, an ordinary case.
    const Case cases[] = {{0.625f, 62}, {0.375f, 38}, {0.f, 0}, {1.f, 100}, {0.333f, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adrenalin);
        // Wins and losses both report a score, so each value is run through both events.
        for (bool won : {true, false}) {
            adstest::StartSdk();
            LoadLevel();
            Hub().OnFirstTapDetected();
            Hero().SetAdrenalin(c.adrenalin);
            EXPECT_FLOAT_EQ(GameController::Instance()->PlayerAdrenalinCurrency(), c.adrenalin * 100.f);
            if (won)
                Hub().OnEnemyDead(false);
            else
                Hub().OnPlayerDead(true);
            const auto reports = Events(won ? "level_completed" : "level_failed");
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0]["score"], c.score);
            UnloadLevel();
        }
    }
}

TEST_F(GameControllerTest, ALossIsReportedOnceStoresNothingAndIgnoredBeforeTheStart) {
    struct Case {
        const char* name;
        bool bySelf;  // a fall off the path, or killed in the fight
    };
    const Case cases[] = {{"fall", true}, {"fight", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adstest::StartSdk();
        Data().level.SetValue(4);
        // Saved up front so that the later check of the stored level has a value to compare with:
        // a loss must leave 4 in place both in memory and on disk.
        Data().level.Save();
        LoadLevel();
        // Before the first tap nothing counts.
        Hub().OnPlayerDead(c.bySelf);
        Hub().OnEnemyDead(false);
        EXPECT_TRUE(Events("level_failed").empty());
        EXPECT_TRUE(Events("level_completed").empty());

        Hub().OnFirstTapDetected();
        // Only the first death after the tap counts; the repeated call must not add a second
        // report.
        Hub().OnPlayerDead(c.bySelf);
        Hub().OnPlayerDead(c.bySelf);
        const auto failed = Events("level_failed");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0]["level"], 4);
        EXPECT_EQ(Data().level.Value(), 4);
        EXPECT_EQ(Stored("level"), 4);
        EXPECT_FALSE(GameController::Instance()->IsLevelStarted());

        // Restart: past the interstitial gate at level 4, so the fail placement shows.
        Hub().OnLevelRestartButtonClicked();
        EXPECT_EQ(OnScreen(), OstrelManager::InterLevelFail);
        Sdk().CloseInterstitial();
        // After the reload the controller is back to waiting for a first tap, so the level is not
        // started.
        world.Step(3);
        EXPECT_FALSE(GameController::Instance()->IsLevelStarted());
        UnloadLevel();
    }
}

TEST_F(GameControllerTest, ARevivedOfferCountsEvenWhenDeclinedAndTheNextWinResetsIt) {
    LoadLevel();
    Hub().OnFirstTapDetected();
    Character& boss = *FinishController::Instance()->Enemy();
    // The fight has to be under way before the blow, because a death in combat is the kind that
    // can be revived.
    Hero().StartCombat(&boss);
    // A killing blow in the fight: the hero waits for the revive decision.
    Hero().ApplyDamage(1000.f, boss.transform().position(), false);
    EXPECT_EQ(Hero().CurrentState(), ECharState::Revive);
    // The count goes up and is saved when the offer is made, before the player answers. No loss is
    // reported yet, since the answer decides that.
    EXPECT_EQ(Data().revivesCount.Value(), 1);
    EXPECT_EQ(Stored("RevivesCount"), 1);
    EXPECT_TRUE(Events("level_failed").empty());

    // Declined: the hero dies for good and the level is lost, in the fight.
    Hub().OnReviveClicked(false);
    EXPECT_FALSE(Hero().Alive());
    ASSERT_EQ(Events("level_failed").size(), 1u);
    // Declining neither takes the offer back nor counts it twice.
    EXPECT_EQ(Stored("RevivesCount"), 1);

    Hub().OnLevelRestartButtonClicked();
    world.Step(3);
    Hub().OnFirstTapDetected();
    // The win, not the restart, is what this resets on: the count returns to 0 and the stored
    // level moves from 1 to 2.
    Hub().OnEnemyDead(false);
    EXPECT_EQ(Data().revivesCount.Value(), 0);
    EXPECT_EQ(Stored("RevivesCount"), 0);
    EXPECT_EQ(Stored("level"), 2);
}

TEST_F(GameControllerTest, AReloadKeepsTheDataStoreAndItsUnsavedValues) {
    LoadLevel();
    // The address is kept to show that the very same store survives the reload, not an equal copy
    // loaded from disk.
    PlayerData* data = &Data();
    data->spawnIndex.SetValue(0);
    data->moneyAmountReceived.SetValue(40);
    // Taken before the reload: one level out and one level in must leave the number of scenes
    // unchanged, even though the reload is requested twice.
    const int scenes = engine::SceneManager::sceneCount();
    const engine::Ref<GameController> old(GameController::Instance());
    GameController::Instance()->LoadScene();
    GameController::Instance()->LoadScene();  // a second request is not a second copy
    world.Step(3);
    EXPECT_FALSE(old);
    EXPECT_EQ(&Data(), data);
    EXPECT_EQ(engine::SceneManager::sceneCount(), scenes);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(engine::FindObjectsOfType<GameController>().size(), 1u);
    // Leaving the level forgot its takings, in memory only.
    EXPECT_EQ(data->moneyAmountReceived.Value(), 0);
    EXPECT_EQ(Stored("moneyAmountReceived"), nullptr);
    // The new level's objects went to the new level, which is the active scene.
    ASSERT_NE(GameController::Player(), nullptr);
    EXPECT_EQ(GameController::Player()->gameObject().scene(), engine::SceneManager::GetActiveScene());
}

TEST_F(GameControllerTest, WithASceneControllerTheStoredLevelsSceneIsLoadedThroughIt) {
    // Level 1 is "Level", level 2 "Next"; the controller opens the stored level itself.
    auto sequence = std::make_shared<LevelSequenceSetup>();
    for (const char* scene : {"Level", "Next"}) {
        // The build index comes from the packs added so far: none gives index 1 to "Level", one
        // gives index 2 to "Next". The scene is registered before its pack is added, so the sum
        // holds.
        engine::SceneManager::Register(scene, static_cast<int>(sequence->packs.size()) + 1,
                                       [this](engine::Scene) { BuildLevel({}); });
        LocationLevelSetup location;
        location.levels.emplace_back().scene.sceneName = scene;
        sequence->packs.emplace_back().locations = {location};
    }
    auto& controller = engine::GameObject::Create("SceneController").AddComponent<SceneController>();
    controller.levelSequence = sequence;
    controller.fadeDuration = 0.1f;
    // Waits up to 120 frames until the scene is active and both the switch and the fade have
    // ended. Checking the active scene alone could let the test go on in the middle of a
    // transition.
    const auto opened = [&](const char* scene) {
        return world.StepUntil(
            [&] {
                return engine::SceneManager::GetActiveScene().name() == scene && !controller.IsSwitching() &&
                       !controller.IsFading();
            },
            120);
    };
    ASSERT_TRUE(opened("Level"));
    world.Step();
    const engine::Ref<GameController> first(GameController::Instance());
    ASSERT_TRUE(first);

    // A win has stored the next level number: the next level's scene follows.
    Data().level.SetValue(2);
    first->LoadScene();
    ASSERT_TRUE(opened("Next"));
    EXPECT_FALSE(first);
    // The former level must be unloaded, not merely inactive behind the new one.
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Level").IsValid());
    world.Step();
    const engine::Ref<GameController> next(GameController::Instance());
    ASSERT_TRUE(next);
    // The hero the new level spawned belongs to it, so it goes when the level goes.
    ASSERT_NE(GameController::Player(), nullptr);
    EXPECT_EQ(GameController::Player()->gameObject().scene().name(), "Next");
    const engine::Ref<Character> hero(GameController::Player());

    // A loss leaves the number as it was: the same level again, a fresh copy of it.
    next->LoadScene();
    // The opened() helper will not do here, because "Next" is already the active scene and could
    // satisfy it before anything happened. Waiting for the old controller to disappear proves that
    // the copy was replaced.
    ASSERT_TRUE(
        world.StepUntil([&] { return !next && !controller.IsSwitching() && !controller.IsFading(); }, 120));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
    EXPECT_EQ(engine::FindObjectsOfType<GameController>().size(), 1u);
    world.Step();
    EXPECT_FALSE(hero);
    // A hero left over from the replaced level would make this three.
    EXPECT_EQ(engine::FindObjectsOfType<Character>().size(), 2u) << "one hero and one boss";
    engine::Application::targetFrameRate = -1;  // the controller asked for 60; the next test starts afresh
}

TEST_F(GameControllerTest, ALevelStartedOnItsOwnIsReloadedWhole) {
    // No persistent scene: the level is the only scene there is.
    engine::SceneManager::Register("Level", 1, [this](engine::Scene) { BuildLevel({}); });
    // Single mode replaces whatever was loaded, leaving no other scene to stand in while the level
    // is reloaded.
    engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Single);
    ASSERT_EQ(engine::SceneManager::sceneCount(), 1);
    world.Step();
    const engine::Ref<GameController> old(GameController::Instance());
    ASSERT_TRUE(old);
    old->LoadScene();
    world.Step(3);
    EXPECT_FALSE(old);
    EXPECT_NE(GameController::Instance(), nullptr);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_NE(GameController::Player(), nullptr);
}

TEST_F(GameControllerTest, ALevelMadeAtRunTimeIsKeptRatherThanUnloadedForNothing) {
    // Has to exist before the reload is requested in order to catch its message.
    engine::LogCapture log;
    // A scene created at run time has no build index, so it could not be loaded again once
    // unloaded. The controller must therefore survive the request and log the refusal once.
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Made"));
    BuildLevel({});
    world.Step();
    const engine::Ref<GameController> flow(GameController::Instance());
    ASSERT_TRUE(flow);
    flow->LoadScene();
    world.Step(3);
    EXPECT_TRUE(flow);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Made");
    EXPECT_EQ(log.Count("has no build index to reload"), 1);
}

TEST_F(GameControllerTest, LeavingTheLevelUnsubscribesTheFlowFromALongerLivingHub) {
    GameEventManager& hub = Hub();  // made in the persistent scene, so it outlives the level
    LoadLevel();
    // Checked first so that the zeros after unloading mean handlers were removed, not that none
    // had been added.
    EXPECT_EQ(hub.FirstTapDetected.Count(), 1u);
    EXPECT_EQ(hub.ReviveAvailable.Count(), 1u);
    UnloadLevel();
    ASSERT_TRUE(GameEventManager::IsExist());
    // The test adds no handlers of its own here, so each of these events must end with no
    // subscriber at all.
    for (std::size_t count : {hub.PlayerDead.Count(), hub.EnemyDead.Count(), hub.FirstTapDetected.Count(),
                              hub.PlayerGroundedOnFinish.Count(), hub.LevelContinueButtonClicked.Count(),
                              hub.LevelRestartButtonClicked.Count(), hub.ReviveAvailable.Count()})
        EXPECT_EQ(count, 0u);
}

TEST_F(GameControllerTest, TheRunCrossesTheFinishWalksToTheFightSpotAndStartsTheFight) {
    // The numbers follow from the line at 50: the boss stands at 50 + 10 = 60, and an offset of 2
    // puts the hero's stop at 58. Starting at 0 makes the distance travelled equal that position.
    LoadLevel({.heroStart = 0.f, .finishAt = 50.f, .enemyOffset = 2.f});
    FinishController& finish = *FinishController::Instance();
    Character& boss = *finish.Enemy();
    // The boss stands ten units past the line; the hero will stop two before it.
    EXPECT_NEAR(boss.transform().position().z, 60.f, 1e-3f);
    EXPECT_FLOAT_EQ(finish.TargetDistance(), 58.f);
    int grounded = 0, combat = 0;
    Character* target = nullptr;
    Hub().PlayerGroundedOnFinish.Add(this, [&](Character& t) {
        ++grounded;
        target = &t;
    });
    Hub().CombatStarted.Add(this, [&] { ++combat; });

    Hub().OnFirstTapDetected();
    // Allows 1200 frames, twenty seconds at 60 a second, so a hero that never arrives fails the
    // test instead of hanging it.
    ASSERT_TRUE(world.StepUntil([&] { return combat > 0; }, 60 * 20));
    EXPECT_EQ(grounded, 1);
    EXPECT_EQ(target, &boss);
    EXPECT_TRUE(finish.IsFinished());
    EXPECT_FLOAT_EQ(Hero().Movement()->DistanceTraveled(), 58.f);
    EXPECT_EQ(Hero().CurrentState(), ECharState::Combat);
    EXPECT_TRUE(Hero().Alive());
    // The fight is watched from the fight camera point.
    EXPECT_EQ(CameraController::Instance()->Target(), finish.CameraTarget());
    // Another second of fighting shows that crossing the line and starting combat are each
    // announced once, not on every frame past the line.
    world.Step(60);
    EXPECT_EQ(grounded, 1);
    EXPECT_EQ(combat, 1);
}

TEST_F(GameControllerTest, TheFinishIsNotTestedInTheHerosFirstFrame) {
    int grounded = 0;
    // The hero starts past the line; the frame that spawns it only finds it.
    engine::SceneManager::Register("Level", 1, [this](engine::Scene) { BuildLevel({.heroStart = 70.f}); });
    engine::SceneManager::SetActiveScene(
        engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Additive));
    // Subscribed before the first step, so an announcement made too early would be counted.
    Hub().PlayerGroundedOnFinish.Add(this, [&](Character&) { ++grounded; });
    world.Step();
    ASSERT_NE(GameController::Player(), nullptr);
    EXPECT_EQ(grounded, 0);
    // The second frame is the first one in which the line is tested, and the hero is already past
    // it. The ten frames that follow must not announce it again.
    world.Step();
    EXPECT_EQ(grounded, 1);
    world.Step(10);
    EXPECT_EQ(grounded, 1);
}

TEST_F(GameControllerTest, AWinWithNoElementToCollectShowsTheMoneyOnlyResult) {
    // An arbitrary amount that the win must leave alone: with no element on the pointer, nothing
    // is added and nothing is saved.
    Data().currentElement.SetValue(30);
    LoadLevelWithPanels();
    Hub().OnFirstTapDetected();
    Hub().OnEnemyDead(false);
    // The result panel comes up only after a delay, so the checks wait for it.
    Seconds(panelstest::LevelPanels::kWinDelay);
    ASSERT_TRUE(Panels().OnlyUp(Panels().results.winPanel.get())) << testing::PrintToString(Panels().Up());
    EXPECT_FALSE(Panels().results.winPanelResult->elementBar->activeSelf());
    EXPECT_FALSE(panelstest::LevelPanels::Shown(Panels().results.elementBoostButton.get()));
    EXPECT_TRUE(panelstest::LevelPanels::Shown(Panels().results.multiplyCurrencyButton.get()));
    EXPECT_EQ(Data().currentElement.Value(), 30);
    EXPECT_EQ(Stored("CurrentElement"), nullptr);
}

TEST_F(GameControllerTest, AWinAddsTheLevelsPiecesOnceAndTheResultShowsTheBarMove) {
    // Ice is on the pointer first, then Light.
    const inventorytest::SmallCatalogue catalogue;
    inventorytest::Place(catalogue);
    struct Case {
        int pieces;
        int stored;  // after the win
        std::string from, to;
        bool completed;
    };
    // A win at level 1 adds 25 pieces. 50 becomes 75; 75 reaches 100, which completes the element,
    // puts it in the inventory and sets the stored count back to 0, while the bar still ends at
    // 100%. The completing case has to come last, because it moves the pointer on from Ice and
    // both rounds expect Ice there.
    const Case cases[] = {{50, 75, "50", "75%", false}, {75, 0, "75", "100%", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        adstest::StartSdk();
        Data().level.SetValue(1);
        Data().currentElement.SetValue(c.pieces);
        const std::shared_ptr<ItemData> item = ItemsManager::Instance().GetItemOnPointer(ItemType::Elements);
        ASSERT_EQ(item, catalogue.ice);
        LoadLevelWithPanels();
        Hub().OnFirstTapDetected();
        Hub().OnEnemyDead(false);
        // A repeated report must not add the pieces again; in the first case that would store
        // something other than 75.
        Hub().OnEnemyDead(false);
        // The pieces are saved at the win itself, before the result panel appears.
        EXPECT_EQ(Stored("CurrentElement"), c.stored);
        const ItemList& owned = PlayerInventory::Instance().items;
        EXPECT_EQ(std::find(owned.begin(), owned.end(), catalogue.ice) != owned.end(), c.completed);

        Seconds(panelstest::LevelPanels::kWinDelay);
        ASSERT_TRUE(Panels().OnlyUp(Panels().results.winPanel.get()))
            << testing::PrintToString(Panels().Up());
        EXPECT_TRUE(Panels().results.winPanelResult->elementBar->activeSelf());
        // The bar opens on the amount from before the win, although the new one is already stored,
        // so that the gain can be shown as a movement.
        EXPECT_EQ(Panels().BarText(), c.from);
        // Not boosted: the boost is still offered unless the win itself completed the element.
        EXPECT_EQ(panelstest::LevelPanels::Shown(Panels().results.elementBoostButton.get()), !c.completed);
        // Gives the bar time to finish moving. The stored count is read again afterwards because
        // the animation must not change it.
        Seconds(2.f);
        EXPECT_EQ(Panels().BarText(), c.to);
        EXPECT_EQ(Stored("CurrentElement"), c.stored);
        UnloadLevelWithPanels();
    }
}

TEST_F(GameControllerTest, ALossShowsThePanelOfItsKindAndARevivableDeathTheRevive) {
    struct Case {
        const char* name;
        bool bySelf;
    };
    for (const Case& c : {Case{"fall", true}, Case{"fight", false}}) {
        SCOPED_TRACE(c.name);
        LoadLevelWithPanels();
        Hub().OnFirstTapDetected();
        Hub().OnPlayerDead(c.bySelf);
        Seconds(panelstest::LevelPanels::kLoseDelay);
        if (c.bySelf) {
            EXPECT_TRUE(Panels().OnlyUp(Panels().losePanel)) << testing::PrintToString(Panels().Up());
        } else {
            // A loss in the fight reuses the win panel with its lose header switched on, while a
            // fall has a panel of its own.
            ASSERT_TRUE(Panels().OnlyUp(Panels().results.winPanel.get()))
                << testing::PrintToString(Panels().Up());
            auto* layout = Panels().results.winPanel->GetComponent<engine::UILayout>();
            EXPECT_TRUE(layout->Find("loseHeader")->activeSelf());
        }
        UnloadLevelWithPanels();
    }

    Data().revivesCount.SetValue(2);
    LoadLevelWithPanels();
    Hub().OnFirstTapDetected();
    // Unlike the result panels, the revive panel is expected at once, with no frames stepped. The
    // offer also raises the saved count from 2 to 3.
    Hub().OnReviveAvailable();
    EXPECT_TRUE(Panels().OnlyUp(&Panels().results.revivePanel->gameObject()))
        << testing::PrintToString(Panels().Up());
    EXPECT_EQ(Stored("RevivesCount"), 3);
}

}  // namespace
