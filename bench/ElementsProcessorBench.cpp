#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/CharElements.h"
#include "elements/Element.h"
#include "elements/ElementsProcessor.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

// A long level's worth of pickups, a thousand registered with the processor, laid out in rows
// down the road; the hero runs between the rows, so the frame's check walks every one of them
// and takes none.
struct ThousandPickups {
    ThousandPickups() {
        GameEventManager::Instance();
        processor = &engine::GameObject::Create("ElementsProcessor").AddComponent<ElementsProcessor>();
        engine::GameObject& heroObject = engine::GameObject::Create("Hero");
        hero = &heroObject.AddComponent<Character>();
        heroObject.AddComponent<CharElements>().maxElements = 100.f;
        HeroSlot::Set(hero, static_cast<CharMovement*>(nullptr));
        engine.Tick(1.f / 60.f);
        for (int i = 0; i < 1000; ++i) {
            engine::GameObject& go = engine::GameObject::Create("Pickup");
            go.transform().SetPosition(
                {static_cast<float>(i % 5) - 2.f, 0.f, 10.f * static_cast<float>(i / 5)});
            go.AddComponent<Element>().Initiate(i % 4);
        }
        GameEventManager::Instance().OnGamePlayStarted();
    }
    ~ThousandPickups() { HeroSlot::Clear(); }

    engine::Engine engine;
    ElementsProcessor* processor = nullptr;
    Character* hero = nullptr;
};

// One frame's check of every registered pickup against the hero's reach.
void BM_ElementsProcessorFrameCheck1000(benchmark::State& state) {
    ThousandPickups level;
    if (!level.processor->IsProcessing()) {
        state.SkipWithError("the processor did not start");
        return;
    }
    float z = 5.f;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        level.hero->transform().SetPosition({0.f, 0.f, z});
        z = z > 1990.f ? 5.f : z + 10.f;  // always half way between two rows, out of reach
        level.processor->Update();
    }
    const long long made = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ElementsProcessorFrameCheck1000)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
