#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SceneSingleton.h"
#include "elements/ElementDealer.h"
#include "elements/ElementGeneratorSetup.h"

// The level scene's element generator: deals the run's and the boss's element slots from the
// player's owned elements and history (ElementDealer does the dealing), and moves the history on
// when an element is won and when a completed level is saved.
class ElementGenerator : public SceneSingleton<ElementGenerator> {
public:
    using GeneratorData = ElementDealer::GeneratorData;
    using GeneratorCombinationData = ElementDealer::GeneratorCombinationData;

    std::shared_ptr<const ElementGeneratorSetup> generatorSetup;

    // Seeded with the stored level number now, before anything can ask for a slot.
    ElementGenerator();

    std::vector<EElement>& AvailableElements() { return _dealer.AvailableElements(); }
    const ElementSlots& LevelElementsData() { return _dealer.LevelElementsData(); }
    std::vector<EElement> TargetElements() { return _dealer.TargetElements(); }
    const ElementSlots& BossElementsData() { return _dealer.BossElementsData(); }
    std::vector<EElement> BossElements() { return _dealer.BossElements(); }
    std::vector<EElement> GetElementsOrderedByLayer(const std::vector<EElement>& elements) {
        return _dealer.GetElementsOrderedByLayer(elements);
    }
    ElementSlots GenerateLevelElements(std::vector<EElement>& availableElements, bool isBoss,
                                       const std::vector<GenerationInfo>* generationInfos) {
        return _dealer.GenerateLevelElements(availableElements, isBoss, generationInfos);
    }
    EElement GetRandomElementType(std::vector<EElement>& pool, std::vector<GeneratorData>& used) {
        return _dealer.GetRandomElementType(pool, used);
    }

    // The stored history lists: the run's (false) or the boss's (true).
    static PlayerPrefsData<std::vector<GeneratorData>>& OpenedItems(bool isBoss);
    static PlayerPrefsData<std::vector<GeneratorData>>& UsedItems(bool isBoss);
    static PlayerPrefsData<std::vector<GeneratorCombinationData>>& CombinationItems(bool isBoss);

    void OnItemAdded(std::string id);
    void OnLevelChanged(int level);
    void UpdateOpenedAndUsedItems(bool isBoss);
    static void UpdateElementWeights(std::vector<GeneratorData>& collection, const GeneratorData& data);

    // Everything the generator reads, from the game's own managers; the designer's preview deals
    // through the same sources.
    static ElementDealer::Sources GameSources(std::function<const ElementGeneratorSetup*()> setup);
    // The element kinds of the catalogue's element items that the player owns, in catalogue order;
    // none without a catalogue.
    static std::vector<EElement> OwnedElements();

    void Start() override;
    void OnDestroy() override;

private:
    ElementDealer _dealer;
    bool _subscribed = false;
};
