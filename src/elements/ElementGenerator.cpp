#include "elements/ElementGenerator.h"

#include "ads/OstrelManager.h"
#include "elements/ElementHistory.h"
#include "persistence/PlayerData.h"

ElementGenerator::ElementGenerator()
    : _dealer(PlayerData::Instance().level.Value(), GameSources([this]() { return generatorSetup.get(); })) {}

ElementDealer::Sources ElementGenerator::GameSources(std::function<const ElementGeneratorSetup*()> setup) {
    ElementDealer::Sources sources;
    sources.setup = std::move(setup);
    sources.cancelEnabled = [] { return OstrelManager::IsCancelElementEnabled(); };
    sources.openedItems = [](bool isBoss) { return OpenedItems(isBoss).Value(); };
    sources.usedItems = [](bool isBoss) { return UsedItems(isBoss).Value(); };
    sources.combinationItems = [](bool isBoss) { return CombinationItems(isBoss).Value(); };
    return sources;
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
    PlayerData::Instance().level.OnSaved.Add(this, &ElementGenerator::OnLevelChanged);
    _subscribed = true;
}

void ElementGenerator::OnDestroy() {
    if (_subscribed && PlayerData::IsExist())
        PlayerData::Instance().level.OnSaved.Remove(this, &ElementGenerator::OnLevelChanged);
    _subscribed = false;
}

void ElementGenerator::UpdateElementWeights(std::vector<GeneratorData>& collection,
                                            const GeneratorData& data) {
    ElementHistory::UpdateElementWeights(collection, data);
}

void ElementGenerator::OnLevelChanged(int level) {
    UpdateOpenedAndUsedItems(false);
    UpdateOpenedAndUsedItems(true);
    const ElementSlots* run = _dealer.GeneratedLevelElements();
    if (!run || run->size() <= 1) return;
    auto& holder = CombinationItems(false);
    std::vector<GeneratorCombinationData> combinations = holder.Value();
    ElementHistory::RecordCombination(combinations, *run, _dealer.ShouldClearCombinations());
    holder.SetValue(std::move(combinations));
    holder.Save();
}

void ElementGenerator::UpdateOpenedAndUsedItems(bool isBoss) {
    if (!_dealer.GeneratedLevelElements()) return;
    auto& usedHolder = UsedItems(isBoss);
    auto& openedHolder = OpenedItems(isBoss);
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
