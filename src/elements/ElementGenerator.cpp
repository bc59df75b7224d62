/*
 * Connects the dealer to the game: it supplies the dealer's sources from the player data, the item
 * catalogue, the level sequence and the element library, and moves the stored history on.
 * Construction seeds the dealer, Start subscribes to two events and OnDestroy undoes that. A newly
 * added element item is entered in the run's opened list; a saved level updates the run's and the
 * boss's lists, then the run's combinations. Each history change is made on a copy that is set
 * back and saved.
 */
#include "elements/ElementGenerator.h"

#include "ads/OstrelManager.h"
#include "elements/ElementHistory.h"
#include "inventory/ItemDataElements.h"
#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"
#include "visuals/ElementsLibrary.h"

// The lambda reads generatorSetup at each request, so a setup assigned after construction still
// takes effect. It captures this, so the generator must stay at its address while the dealer
// lives.
ElementGenerator::ElementGenerator()
    : _dealer(PlayerData::Instance().level.Value(), GameSources([this]() { return generatorSetup.get(); })) {}

ElementDealer::Sources ElementGenerator::GameSources(std::function<const ElementGeneratorSetup*()> setup) {
    ElementDealer::Sources sources;
    sources.setup = std::move(setup);
    sources.ownedElements = [] { return OwnedElements(); };
    sources.currentSlots = []() -> std::optional<std::vector<GenerationInfo>> {
        SceneController* controller = SceneController::Instance();
        // Without a controller, a sequence or a current level there are no slots, and the dealer
        // then deals an empty run.
        if (!controller || !controller->levelSequence) return std::nullopt;
        const LevelSetup* level = controller->levelSequence->CurrentLevel();
        if (!level) return std::nullopt;
        return level->GenerationInfos();
    };
    sources.layerOf = [](EElement element) -> std::optional<ELayerType> {
        ElementsLibrary* library = ElementsLibrary::Instance();
        ElementData data;
        // A missing library, entry or preset yields no layer, and one such candidate is enough to
        // switch off the dealer's layer grouping for that deal.
        if (!library || !library->TryGetElementSetup(element, data) || !data.characterPreset)
            return std::nullopt;
        return data.characterPreset->layerType;
    };
    sources.cancelEnabled = [] { return OstrelManager::IsCancelElementEnabled(); };
    // The dealer receives a copy, so it can sort and prune its history lists without touching the
    // stored ones.
    sources.openedItems = [](bool isBoss) { return OpenedItems(isBoss).Value(); };
    sources.usedItems = [](bool isBoss) { return UsedItems(isBoss).Value(); };
    sources.combinationItems = [](bool isBoss) { return CombinationItems(isBoss).Value(); };
    return sources;
}

namespace {

const PlayerData::ItemSaveData* FindOwned(const std::string& id) {
    for (const PlayerData::ItemSaveData& record : PlayerData::Instance().inventory.Value())
        if (record.id == id) return &record;
    return nullptr;
}

}  // namespace

std::vector<EElement> ElementGenerator::OwnedElements() {
    std::vector<EElement> owned;
    if (!ItemsManager::IsExist()) return owned;
    // Catalogue order matters: a draw picks by index, so a different order can deal other elements
    // from the same seed.
    for (const auto& item : ItemsManager::Instance().GetItemsByType(ItemType::Elements)) {
        const auto* element = dynamic_cast<const ItemDataElements*>(item.get());
        if (element && FindOwned(element->id)) owned.push_back(element->ElementType());
    }
    return owned;
}

PlayerPrefsData<std::vector<ElementGenerator::GeneratorData>>& ElementGenerator::OpenedItems(bool isBoss) {
    PlayerData& data = PlayerData::Instance();
    return isBoss ? data.bossGeneratorOpenedItems : data.generatorOpenedItems;
}

PlayerPrefsData<std::vector<ElementGenerator::GeneratorData>>& ElementGenerator::UsedItems(bool isBoss) {
    PlayerData& data = PlayerData::Instance();
    return isBoss ? data.bossGeneratorUsedItems : data.generatorUsedItems;
}

PlayerPrefsData<std::vector<ElementGenerator::GeneratorCombinationData>>& ElementGenerator::CombinationItems(
    bool isBoss) {
    PlayerData& data = PlayerData::Instance();
    return isBoss ? data.bossGeneratorCombinationItems : data.generatorCombinationItems;
}

void ElementGenerator::Start() {
    PlayerInventory::OnItemAdded().Add(this, &ElementGenerator::OnItemAdded);
    PlayerData::Instance().level.OnSaved.Add(this, &ElementGenerator::OnLevelChanged);
    _subscribed = true;
}

void ElementGenerator::OnDestroy() {
    // Start may not have run, and then there is nothing to remove. The check further down keeps
    // teardown from reaching for player data that is already gone.
    if (!_subscribed) return;
    PlayerInventory::OnItemAdded().Remove(this, &ElementGenerator::OnItemAdded);
    if (PlayerData::IsExist())
        PlayerData::Instance().level.OnSaved.Remove(this, &ElementGenerator::OnLevelChanged);
    _subscribed = false;
}

void ElementGenerator::OnItemAdded(std::string id) {
    const PlayerData::ItemSaveData* owned = FindOwned(id);
    if (!owned || owned->itemType != ItemType::Elements || !ItemsManager::IsExist()) return;
    for (const auto& item : ItemsManager::Instance().GetItemsByType(ItemType::Elements)) {
        const auto* element = dynamic_cast<const ItemDataElements*>(item.get());
        if (!element || element->id != id) continue;
        // Only the run's list gets the new element; the boss's opened list is not touched here.
        auto& holder = OpenedItems(false);
        std::vector<GeneratorData> opened = holder.Value();
        ElementHistory::Open(opened, element->ElementType(), _dealer.Setup());
        holder.SetValue(std::move(opened));
        holder.Save();
        return;
    }
}

void ElementGenerator::UpdateElementWeights(std::vector<GeneratorData>& collection,
                                            const GeneratorData& data) {
    ElementHistory::UpdateElementWeights(collection, data);
}

void ElementGenerator::OnLevelChanged(int level) {
    UpdateOpenedAndUsedItems(false);
    UpdateOpenedAndUsedItems(true);
    const ElementSlots* run = _dealer.GeneratedLevelElements();
    // One slot makes no pair to remember, and a run that was not dealt has nothing to record.
    if (!run || run->size() <= 1) return;
    auto& holder = CombinationItems(false);
    std::vector<GeneratorCombinationData> combinations = holder.Value();
    ElementHistory::RecordCombination(combinations, *run, _dealer.ShouldClearCombinations());
    holder.SetValue(std::move(combinations));
    holder.Save();
}

void ElementGenerator::UpdateOpenedAndUsedItems(bool isBoss) {
    // Applies to the boss as well: if the run's slots were never asked for, the boss's history
    // stays as it is.
    if (!_dealer.GeneratedLevelElements()) return;
    auto& usedHolder = UsedItems(isBoss);
    auto& openedHolder = OpenedItems(isBoss);
    // Asking for the boss's slots deals them now if that has not happened yet, before the stored
    // lists are copied and changed.
    const ElementSlots slots = isBoss ? _dealer.BossElementsData() : _dealer.LevelElementsData();
    std::vector<GeneratorData> used = usedHolder.Value();
    std::vector<GeneratorData> opened = openedHolder.Value();
    ElementHistory::CountDownAndRecord(used, opened, slots, _dealer.Setup(),
                                       OstrelManager::IsCancelElementEnabled());
    usedHolder.SetValue(std::move(used));
    usedHolder.Save();
    openedHolder.SetValue(std::move(opened));
    openedHolder.Save();
}
