#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "common/GameEventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderGather.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The shipped test level as the game runs it, the hero running a second into the road.
struct RunningTestLevel {
    RunningTestLevel() {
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
        for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
        if (!engine::Camera::main()) error = "the level has no main camera";
    }
    ~RunningTestLevel() {
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    LevelSceneBuilder builder{engine};
    std::string error;
};

// What the renderer does before it draws anything, each frame: read the cameras, the light, the
// renderers and the particle systems (argument 0), then also cull the renderers for every screen
// camera at the window's 540 × 1170 (argument 1). Reported: allocations per frame after the first
// (warm-up) frame, which must be 0, and how many renderers the camera kept.
void BM_RenderGatherTestLevel(benchmark::State& state) {
    RunningTestLevel run;
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::RenderGather gather;
    std::size_t visible = 0;
    auto frame = [&] {
        gather.Gather();
        visible = 0;
        if (state.range(0) == 0) return;
        for (const engine::Camera* c : gather.onscreen()) {
            const glm::mat4 proj = c->projectionMatrix();
            visible += gather.CollectVisible(*c, proj * c->worldToCameraMatrix(), proj, 540, 1170).size();
        }
    };
    frame();
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(visible);
    }
    const double perFrame = static_cast<double>(bench::AllocationCount() - before) /
                            static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["renderers"] = static_cast<double>(gather.renderers().size());
    state.counters["visible"] = static_cast<double>(visible);
    if (perFrame != 0.0) state.SkipWithError("gathering allocated after warm-up");
}
BENCHMARK(BM_RenderGatherTestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same reading done by scanning every component of the loaded scenes, as the renderer used to:
// the baseline for the one above, measured in the same run.
void BM_RenderSceneScanTestLevel(benchmark::State& state) {
    RunningTestLevel run;
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = engine::FindObjectsOfType<engine::Renderer>().size() +
                engine::FindObjectsOfType<engine::ParticleSystem>().size() +
                engine::FindObjectsOfType<engine::Light>().size() +
                engine::FindObjectsOfType<engine::Camera>().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_RenderSceneScanTestLevel)->Unit(benchmark::kMicrosecond);

// Camera::main() on the test level: every component that looks for the main camera pays this.
void BM_CameraMainTestLevel(benchmark::State& state) {
    RunningTestLevel run;
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::Camera::main());
}
BENCHMARK(BM_CameraMainTestLevel)->Unit(benchmark::kNanosecond);

}  // namespace

namespace {

// What Camera::main() cost when it scanned the scenes for cameras: the baseline for the one above.
void BM_CameraScanTestLevel(benchmark::State& state) {
    RunningTestLevel run;
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::Camera* found = nullptr;
        for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>())
            if (c->CompareTag("MainCamera")) {
                found = c;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CameraScanTestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
