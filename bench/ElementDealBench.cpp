#include <benchmark/benchmark.h>

#include <map>

#include "elements/ElementDealer.h"

namespace {

using E = EElement;

// A player well into the game: every element but Cancel owned, a history as a few dozen levels
// leave it, a level of eight slots (four targets, one forced obstacle) and a layer rule in force.
struct Save {
    ElementGeneratorSetup setup;
    std::vector<E> owned;
    std::map<E, ELayerType> layers;
    ElementDealer::History opened{{E::Mercury, 2}, {E::Energy, 1}};
    ElementDealer::History used{{E::Fire, 5}, {E::Ice, 3}, {E::Void, 1}, {E::Stone, 1}, {E::Life, 4}};
    ElementDealer::Combinations combinations{
        {{E::Fire, E::Ice}}, {{E::Stone, E::Light}}, {{E::Mercury, E::Void}}, {{E::Death, E::Life}}};
    std::vector<GenerationInfo> slots{{true, E::None}, {false, E::None}, {true, E::None}, {false, E::Poison},
                                      {true, E::None}, {false, E::None}, {true, E::None}, {false, E::None}};

    Save() {
        setup.excludeLayerGroups = {ELayerType::Lit};
        for (int i = 0; i <= 14; ++i) {
            const auto e = static_cast<E>(i);
            if (e == E::Cancel) continue;
            owned.push_back(e);
            layers[e] = i % 3 == 0 ? ELayerType::Lit : ELayerType::Light;
        }
    }

    ElementDealer::Sources Sources() const {
        ElementDealer::Sources s;
        s.setup = [this] { return &setup; };
        s.ownedElements = [this] { return owned; };
        s.currentSlots = [this] { return std::optional<std::vector<GenerationInfo>>(slots); };
        s.layerOf = [this](E e) -> std::optional<ELayerType> {
            const auto it = layers.find(e);
            return it == layers.end() ? std::nullopt : std::optional<ELayerType>(it->second);
        };
        s.cancelEnabled = [] { return false; };
        s.openedItems = [this](bool isBoss) { return isBoss ? ElementDealer::History{} : opened; };
        s.usedItems = [this](bool) { return used; };
        s.combinationItems = [this](bool isBoss) {
            return isBoss ? ElementDealer::Combinations{} : combinations;
        };
        return s;
    }
};

// What a level asks of the generator as it starts: the run's slots, then the boss's.
void BM_DealOneLevel(benchmark::State& state) {
    const Save save;
    int level = 1;
    for (auto _ : state) {
        ElementDealer dealer(level++, save.Sources());
        benchmark::DoNotOptimize(dealer.LevelElementsData().data());
        benchmark::DoNotOptimize(dealer.BossElementsData().data());
    }
}
BENCHMARK(BM_DealOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
