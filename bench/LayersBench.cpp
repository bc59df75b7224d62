#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "scenes/ElementsFactory.h"
#include "scenes/SkinFactory.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/HeroController.h"
#include "visuals/SkinManager.h"

namespace {

// The hero's shipped body with stone and fire, as a level shows it after two pickups.
struct LayeredHero {
    LayeredHero() {
        std::vector<std::string> errors;
        engine::Looks& looks = engine.State<engine::Looks>();
        looks.Load(STORMSTRIDE_SOURCE_CONTENT, errors);
        SkinFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, skins, errors);
        engine::GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup =
            ElementsFactory::LoadCatalogue(STORMSTRIDE_SOURCE_CONTENT, looks, errors);
        std::shared_ptr<const SkinSetup> setup;
        if (!errors.empty() || !skins.TryGetSkin(ESkin::Hero, setup)) {
            error = errors.empty() ? "no hero skin" : errors.front();
            return;
        }
        engine::GameObject& body = engine::Instantiate(setup->SkinManager());
        hero = body.GetComponent<SkinManager>()->heroController.get();
        hero->Initiate({EElement::Stone, EElement::Fire},
                       std::make_shared<std::vector<float>>(std::vector<float>{0.f, 0.f}));
    }

    engine::Engine engine;
    SkinsDataSetup skins;
    HeroController* hero = nullptr;
    std::string error;
};

// One frame of the body easing both layers towards new targets: the body material, the stone
// pieces slot by slot, the fire's pattern on them and every layer effect's amount. The targets
// swing between nothing and full, so every frame moves.
void BM_LayeredBodyEasingFrame(benchmark::State& state) {
    LayeredHero level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) level.engine.Tick(1.f / 60.f);  // every buffer made
    int frame = 0;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        const float target = (frame++ / 30) % 2 ? 1.f : 0.f;
        level.hero->SetFlame(target);
        level.hero->SetStone(1.f - target);
        level.hero->Update();
    }
    const long long made = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LayeredBodyEasingFrame)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
