#pragma once
#include <vector>

#include "elements/ElementDealer.h"
#include "elements/ElementGeneratorSetup.h"

// How the stored element history moves on: an element the player wins must be a target for a few
// levels; an element a completed level showed rests for a few levels; the targets a level showed
// together are not paired again. These work on the lists alone; the generator stores and saves.
class ElementHistory {
public:
    using GeneratorData = ElementDealer::GeneratorData;
    using GeneratorCombinationData = ElementDealer::GeneratorCombinationData;

    // One record per element: a record for the same element is replaced where it stands.
    static void UpdateElementWeights(std::vector<GeneratorData>& collection, const GeneratorData& data);
    // A newly obtained element.
    static void Open(std::vector<GeneratorData>& opened, EElement element,
                     const ElementGeneratorSetup& setup);
    // After a completed level: counts both lists down, then records what the level's slots showed.
    static void CountDownAndRecord(std::vector<GeneratorData>& used, std::vector<GeneratorData>& opened,
                                   const ElementSlots& slots, const ElementGeneratorSetup& setup,
                                   bool cancelEnabled);
    // The run's targets, in element order, as one combination unless it is known already. With
    // `shouldClear`, every combination with the run's first slot's element is forgotten first.
    // A run of one slot or none records nothing.
    static void RecordCombination(std::vector<GeneratorCombinationData>& combinations,
                                  const ElementSlots& runSlots, bool shouldClear);
};
