/*
 * Runs the front end's TapToStart system in a real engine world and counts how often it raises
 * FirstTapDetected. Touches come from a scripted input source, pass through the engine's input to
 * the system, and should start a level once, provided its hero is there and the level has not
 * ended. A reloaded level can be started again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TapToStart.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/FinishController.h"
#include "flow/GameController.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"
#include "support/World.h"

namespace {

// The test level with the front end's tap-to-start and nothing else to start it.
class TapToStartTest : public ::testing::Test {
protected:
    // The steps build on each other: the content is loaded before the level file is registered,
    // registering fills in the scene name that OpenLevel loads, and the persistent scene is in
    // place before a level is added to it.
    TapToStartTest() : builder(world.engine) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        world.engine.AddSystem(&tapToStart);
        std::vector<std::string> errors;
        EXPECT_TRUE(builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors))
            << (errors.empty() ? "" : errors[0]);
        std::string error;
        EXPECT_TRUE(builder.RegisterFile(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                                         1, scene, error))
            << error;
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
        GameEventManager::Instance().FirstTapDetected.Add(this, [this] { ++firstTaps; });
    }
    ~TapToStartTest() override {
        // The engine belongs to world, which is declared first and so outlives tapToStart and
        // finger. Both are taken out of it here, before they are destroyed.
        world.engine.RemoveSystem(&tapToStart);
        world.engine.input().RemoveSource(&finger);
    }

    // The spawn index is stored before the scene loads, so the level finds it when it starts.
    // Additive loading keeps the persistent scene.
    void OpenLevel(int spawnIndex = 0) {
        PlayerData::Instance().spawnIndex.SetValue(spawnIndex);
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive));
    }
    // A click in the middle of the screen on the next frame, and a frame to read it.
    void Click() {
        // Script events are tied to frame numbers, so the tap is placed relative to the current
        // count: at frame 30 it is set for 31, and two steps lead through 32.
        finger.Tap(engine::Time::frameCount() + 1, {270.f, 585.f});
        world.Step(2);
    }
    // Also false while no hero exists, as before the level has spawned one.
    bool Running() {
        Character* hero = GameController::Player();
        return hero && hero->Movement()->IsMoving();
    }

    test::World world;
    LevelSceneBuilder builder;
    engine::ScriptedInputSource finger;
    TapToStart tapToStart;
    std::string scene;
    int firstTaps = 0;
};

TEST_F(TapToStartTest, TheFirstClickInALevelStartsTheRunOnce) {
    OpenLevel();
    world.Step(30);
    EXPECT_FALSE(Running()) << "nothing but a touch starts the level";
    Click();
    EXPECT_EQ(firstTaps, 1);
    EXPECT_TRUE(GameController::Instance()->IsLevelStarted());
    EXPECT_TRUE(Running());
    // One click right after the start and one 30 frames later: neither may raise the event again.
    Click();
    world.Step(30);
    Click();
    EXPECT_EQ(firstTaps, 1);
}

TEST_F(TapToStartTest, AnEndedLevelIsNotStartedAgainButAReloadedOneIs) {
    OpenLevel();
    world.Step(2);
    Click();
    ASSERT_EQ(firstTaps, 1);
    // A won level is no longer running; the taps that follow belong to the result screen.
    GameController::Instance()->OnLevelCompleted(false);
    // The flag is false both before the first tap and after the win, so it cannot tell a waiting
    // level from an ended one. The click below must still be ignored.
    ASSERT_FALSE(GameController::Instance()->IsLevelStarted());
    Click();
    EXPECT_EQ(firstTaps, 1);

    const engine::Ref<GameController> ended(GameController::Instance());
    ended->LoadScene();
    // The reference turns false once the old controller is destroyed; only then does a player
    // belong to the reloaded level.
    ASSERT_TRUE(world.StepUntil([&] { return !ended && GameController::Player(); }, 10));
    world.Step();
    EXPECT_FALSE(Running());
    Click();
    // The limit of one start holds for each loaded level, not for the whole session.
    EXPECT_EQ(firstTaps, 2);
    EXPECT_TRUE(Running());
}

TEST_F(TapToStartTest, ATouchBeforeTheHeroIsSpawnedLeavesTheNextToStartTheLevel) {
    // The script's first frame is the level's first: its Start has not run when input is read.
    OpenLevel();
    // OpenLevel steps no frames, so these fixed numbers put the press on the level's first frame
    // and the release on its second.
    finger.Pointer(1, engine::PointerEvent::Type::Down, {270.f, 585.f});
    finger.Pointer(2, engine::PointerEvent::Type::Up, {270.f, 585.f});
    world.Step(3);
    // The early touch is dropped without using up the level's one start, so the next click still
    // counts.
    EXPECT_EQ(firstTaps, 0);
    Click();
    EXPECT_EQ(firstTaps, 1);
}

}  // namespace
