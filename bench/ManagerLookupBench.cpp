#include <benchmark/benchmark.h>

#include "common/SceneSingleton.h"
#include "platform/core/Engine.h"

namespace {

struct Filler : engine::Component {};
struct AbsentManager : SceneSingleton<AbsentManager> {};
struct PresentManager : SceneSingleton<PresentManager> {};

// A scene of `objects` objects with two components each, as a level holds.
void Fill(int objects) {
    for (int i = 0; i < objects; ++i) {
        engine::GameObject& go = engine::GameObject::Create("filler");
        go.AddComponent<Filler>();
        go.AddComponent<Filler>();
    }
}

// Asking for a manager that is not there (between levels, or a level without one): the list.
void BM_SceneSingletonAbsent(benchmark::State& state) {
    engine::Engine engine;
    Fill(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(AbsentManager::Instance());
}
BENCHMARK(BM_SceneSingletonAbsent)->Arg(500)->Arg(2000);

// The same question answered by a search of the scenes, as every such call once was.
void BM_SceneSearchAbsent(benchmark::State& state) {
    engine::Engine engine;
    Fill(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::FindObjectOfType<AbsentManager>());
}
BENCHMARK(BM_SceneSearchAbsent)->Arg(500)->Arg(2000);

void BM_SceneSingletonPresent(benchmark::State& state) {
    engine::Engine engine;
    Fill(static_cast<int>(state.range(0)));
    engine::GameObject::Create("manager").AddComponent<PresentManager>();
    for (auto _ : state) benchmark::DoNotOptimize(PresentManager::Instance());
}
BENCHMARK(BM_SceneSingletonPresent)->Arg(2000);

}  // namespace
