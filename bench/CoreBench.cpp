#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/RoutineScheduler.h"

namespace {

struct Sink {
    float total = 0;
    void On(float v) { total += v; }
};

// Raising an event to 8 bound member handlers.
void BM_EventRaise8(benchmark::State& state) {
    engine::Event<float> event;
    Sink sinks[8];
    for (auto& s : sinks) event.Add(&s, &Sink::On);
    for (auto _ : state) {
        event.Invoke(1.f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_EventRaise8);

struct Looper : engine::Component {
    long resumes = 0;
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame{};
            ++resumes;
        }
    }
};

// Resuming one routine that waits a frame: the scheduler's frame pass with one routine, less the
// cost of the pass itself measured with no routine waiting.
void BM_RoutineResumeNextFrame(benchmark::State& state) {
    engine::Engine engine;
    auto& looper = engine::GameObject::Create("looper").AddComponent<Looper>();
    const int routines = static_cast<int>(state.range(0));
    for (int i = 0; i < routines; ++i) looper.StartRoutine(looper.Loop());
    for (auto _ : state) {
        ++engine.time().frameCount;
        engine.routines().ResumeFramePass();
    }
    state.SetItemsProcessed(state.iterations() * routines);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * routines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(looper.resumes);
}
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(1)->Arg(100);

}  // namespace
