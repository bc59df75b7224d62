#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/OstrelApp.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/LevelSequenceFile.h"
#include "scenes/PersistentScene.h"
#include "sequence/SceneController.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The game as it opens: the shipped level sequence, its levels registered, the persistent scene
// with the scene controller, and the first level loaded and faded in.
struct Game {
    Game() {
        engine::PlayerPrefs::SetStore(&store);
        engine::SdkOptions options;
        options.initDelaySeconds = 0.f;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        OstrelApp::init();
        engine.AddSystem(&sdk);
        std::vector<std::string> errors;
        if (!builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) {
            error = errors.front();
            return;
        }
        auto sequence = std::make_shared<LevelSequenceSetup>();
        LevelSequenceFile::Levels levels;
        if (!LevelSequenceFile::Load(STORMSTRIDE_SOURCE_CONTENT, *sequence, levels, error) ||
            !LevelSequenceFile::Register(levels, builder, error))
            return;
        scene = sequence->GetLevel(1)->SceneName();
        RegisterPersistentScene(sequence);
        engine::SceneManager::LoadScene(PersistentSceneName());
        if (!RunUntilIdle()) error = "the first level did not open";
    }
    ~Game() {
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    static bool Idle() {
        const SceneController* controller = SceneController::Instance();
        return controller && !controller->IsSwitching() && !controller->IsFading() &&
               engine::SceneManager::sceneCount() == 2;
    }
    bool RunUntilIdle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.Tick(kFrame);
            if (Idle()) return true;
        }
        return false;
    }

    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    LevelSceneBuilder builder{engine};
    std::string scene;
    std::string error;
};

// One level-to-level switch on the main thread, the fades cut to nothing: the frames from the
// request to the new level's first frame, with the old level's unload, the new one's build and
// its first frame. The counters give the longest single frame of the switch and how many frames
// it took.
void BM_LevelSwitch(benchmark::State& state) {
    Game game;
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    SceneController& controller = *SceneController::Instance();
    controller.fadeDuration = 0.f;
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        controller.LoadSceneByFade(game.scene);
        double total = 0;
        for (int i = 0; i < 600; ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.engine.Tick(kFrame);
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += spent;
            longest = std::max(longest, spent);
            ++frames;
            if (Game::Idle()) break;
        }
        if (!Game::Idle()) {
            state.SkipWithError("the switch did not finish");
            return;
        }
        state.SetIterationTime(total);
    }
    state.counters["longest_frame_ms"] = longest * 1000.0;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
