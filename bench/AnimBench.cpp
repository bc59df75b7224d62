#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/anim/AnimContent.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

// One frame of the animation pass for 20 fighters of the shipped rig and Character controller:
// a mix of runners, flyers and fighters in guard, every other one flinching on the upper-body
// layer, so blending, layers and events are all in the measured pass.
void BM_Advance20Animators(benchmark::State& state) {
    engine::Engine engine;
    engine::AnimationSystem system(engine);
    engine::AnimContent content;
    std::vector<std::string> errors;
    if (!content.Load(std::string(STORMSTRIDE_SOURCE_CONTENT) + "/anim", errors)) {
        state.SkipWithError("the animation content did not load");
        return;
    }
    long steps = 0;
    for (int i = 0; i < 20; ++i) {
        engine::GameObject& pawn = engine::GameObject::Create("Pawn" + std::to_string(i));
        content.rig().Build(&pawn.transform());
        auto& animator = pawn.AddComponent<engine::Animator>();
        animator.SetController(content.controller("Character"));
        animator.Events("FootStep").Add(&pawn, [&steps](const engine::AnimationEvent&) { ++steps; });
        switch (i % 3) {
            case 0:
                animator.SetFloat("zSpeed", 10.f);
                break;
            case 1:
                animator.SetInteger("moveState", 2);
                break;
            default:
                animator.SetInteger("state", 1);
                break;
        }
        // Spread the fighters over their clips, as a real crowd would be.
        for (int f = 0; f < 30 + i * 7; ++f) animator.Advance(1.f / 60.f);
        if (i % 2) animator.Play("Hit", 1, 0.1f);
    }
    for (auto _ : state) {
        system.Animate(1.f / 60.f);
        benchmark::ClobberMemory();
    }
    state.counters["animators"] = static_cast<double>(system.animatorCount());
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_Advance20Animators)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
