#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The shipped test level as the game runs it headless: the persistent scene, the level scene on
// top with everything the file places, the hero running after the first tap.
struct TestLevelRun {
    TestLevelRun() {
        engine::PlayerPrefs::SetStore(&store);
        engine::SdkOptions options;
        options.initDelaySeconds = 0.f;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        engine.AddSystem(&sdk);

        std::vector<std::string> errors;
        if (!builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) {
            error = errors.front();
            return;
        }
        LevelFile level;
        if (!LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                             STORMSTRIDE_SOURCE_CONTENT, level, error) ||
            !builder.Register(level, 1, error))
            return;
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene(level.sceneName, engine::LoadSceneMode::Additive));
        engine.Tick(kFrame);
        GameEventManager::Instance().OnFirstTapDetected();
        engine.Tick(kFrame);
        Character* hero = GameController::Player();
        if (!hero || !hero->Movement()->IsMoving()) {
            error = "the hero did not start running";
            return;
        }
        heroRef.Reset(hero);
        movement = hero->Movement();
    }
    ~TestLevelRun() {
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    LevelSceneBuilder builder{engine};
    engine::Ref<Character> heroRef;
    CharMovement* movement = nullptr;
    std::string error;
};

// One whole frame: input, physics steps with the triggers along the road, the hub's update phases
// with the hero's movement and its ground rays, animators, the camera. Laps run between the start
// and the gap, so every frame is a running one (the lifters are used up on the first lap).
void BM_TestLevelFrame(benchmark::State& state) {
    TestLevelRun run;
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (run.movement->DistanceTraveled() > 185.f) run.movement->SetPosition(15.f);
        run.engine.Tick(kFrame);
    }
    if (!run.heroRef || !run.heroRef->Alive()) state.SkipWithError("the hero did not survive the run");
}
BENCHMARK(BM_TestLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
