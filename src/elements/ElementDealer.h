#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/EElement.h"
#include "elements/ElementGeneratorSetup.h"
#include "elements/ElementSpawnerSetupData.h"
#include "elements/SubtractiveRandom.h"
#include "persistence/PlayerData.h"
#include "sequence/GenerationInfo.h"
#include "visuals/ELayerType.h"

using ElementSlot = std::shared_ptr<ElementSpawnerSetupData>;
using ElementSlots = std::vector<ElementSlot>;

// Deals one level's elements: which element goes into each of the level's slots and which the
// boss fights with, from the elements the player owns and the stored history. It knows nothing of
// scenes; what it reads comes through `Sources`, so the game, the designer's preview and the tests
// deal alike. Every draw comes from one random source seeded with the level number, in the order
// the requests arrive (the run's slots always before the boss's), so a restarted level deals the
// same as long as the history and the owned elements did not change.
class ElementDealer {
public:
    using GeneratorData = PlayerData::GeneratorData;
    using GeneratorCombinationData = PlayerData::GeneratorCombinationData;
    using History = std::vector<GeneratorData>;
    using Combinations = std::vector<GeneratorCombinationData>;

    struct Sources {
        std::function<const ElementGeneratorSetup*()> setup;   // null: the default setup
        std::function<std::vector<EElement>()> ownedElements;  // in catalogue order
        // The current level's slots; nothing when there is no level sequence to ask.
        std::function<std::optional<std::vector<GenerationInfo>>()> currentSlots;
        // The layer kind an element grows on the body; nothing when the catalogue lacks it.
        std::function<std::optional<ELayerType>(EElement)> layerOf;
        std::function<bool()> cancelEnabled;
        std::function<History(bool isBoss)> openedItems;
        std::function<History(bool isBoss)> usedItems;
        std::function<Combinations(bool isBoss)> combinationItems;
    };

    ElementDealer(std::int32_t seed, Sources sources);

    // The owned elements, cached; the run's dealing consumes the cached list itself.
    std::vector<EElement>& AvailableElements();
    const ElementSlots& LevelElementsData();
    std::vector<EElement> TargetElements();
    const ElementSlots& BossElementsData();
    std::vector<EElement> BossElements();
    // Puts the element with a lit layer first and numbers the run's slots of these elements by
    // their place in the list, so the lit element feeds the hero's first amount.
    std::vector<EElement> GetElementsOrderedByLayer(const std::vector<EElement>& elements);

    // A new slot array for `generationInfos` (or the current level's when null), drawn from
    // `availableElements`, which is changed in place.
    ElementSlots GenerateLevelElements(std::vector<EElement>& availableElements, bool isBoss,
                                       const std::vector<GenerationInfo>* generationInfos);
    // Always draws once. A fresh candidate first; else one of the least-rested fallbacks; else None.
    EElement GetRandomElementType(std::vector<EElement>& availableForGenerationElements,
                                  History& dataToExclude);

    // Null until the run's (or boss's) slots have been asked for.
    const ElementSlots* GeneratedLevelElements() const {
        return _levelElementsData ? &*_levelElementsData : nullptr;
    }
    const ElementSlots* GeneratedBossElements() const {
        return _bossElementsData ? &*_bossElementsData : nullptr;
    }
    bool ShouldClearCombinations() const { return _shouldClearCombinations; }
    const ElementGeneratorSetup& Setup() const;

private:
    bool CancelEnabled() const { return _sources.cancelEnabled && _sources.cancelEnabled(); }
    std::optional<ELayerType> LayerOf(EElement element) const {
        return _sources.layerOf ? _sources.layerOf(element) : std::nullopt;
    }

    Sources _sources;
    ElementGeneratorSetup _defaultSetup;
    SubtractiveRandom _random;
    std::optional<std::vector<EElement>> _availableElements;
    std::optional<ElementSlots> _levelElementsData;
    std::optional<ElementSlots> _bossElementsData;
    bool _shouldClearCombinations = false;
};
