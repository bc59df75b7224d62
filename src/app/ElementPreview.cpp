#include "app/ElementPreview.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "elements/ElementNames.h"
#include "persistence/PlayerData.h"
#include "persistence/PrefsJson.h"
#include "platform/content/InputLimits.h"
#include "platform/store/JsonUtil.h"
#include "platform/store/PlayerPrefs.h"

namespace {

using Json = nlohmann::ordered_json;
using GeneratorData = PlayerData::GeneratorData;
using GeneratorCombinationData = PlayerData::GeneratorCombinationData;

Json Slots(const ElementSlots& slots) {
    Json out = Json::array();
    for (const ElementSlot& slot : slots)
        out.push_back({{"element", std::string(ElementNames::Name(slot->element))},
                       {"isTarget", slot->isTarget},
                       {"targetLevel", slot->targetLevel}});
    return out;
}

// What a stored record holds, read as the game reads it; empty when nothing is stored.
template <class T>
bool ReadStored(const std::string& key, std::optional<T>& out, std::vector<std::string>& errors) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    const std::string name = "stored value '" + key + "'";
    if (text.empty()) {
        if (engine::PlayerPrefs::LostToDamage(key)) {
            errors.push_back(name + " was lost to damage in the settings file");
            return false;
        }
        return true;
    }
    std::string error;
    const auto record = engine::JsonUtil::Parse(text, error);
    if (!record || !record->is_object() || !record->contains("m_Value")) {
        errors.push_back(name + " is damaged (" + (error.empty() ? std::string("no m_Value member") : error) +
                         ")");
        return false;
    }
    try {
        out = PrefsJson<T>::Read((*record)["m_Value"]);
    } catch (const std::exception& e) {
        errors.push_back(name + " has the wrong form (" + engine::InputLimits::Excerpt(e.what(), 160) + ")");
        return false;
    }
    return true;
}

bool CheckElement(const std::string& key, std::size_t index, EElement element,
                  std::vector<std::string>& errors) {
    if (ElementNames::IsValid(element) && element != EElement::None) return true;
    errors.push_back("stored value '" + key + "' [" + std::to_string(index) + "] names element " +
                     std::to_string(static_cast<int>(element)) + ", which does not exist");
    return false;
}

bool CheckHistory(const std::string& key, std::vector<std::string>& errors) {
    std::optional<std::vector<GeneratorData>> list;
    if (!ReadStored(key, list, errors)) return false;
    bool ok = true;
    if (list)
        for (std::size_t i = 0; i < list->size(); ++i)
            ok = CheckElement(key, i, (*list)[i].element, errors) && ok;
    return ok;
}

bool CheckCombinations(const std::string& key, std::vector<std::string>& errors) {
    std::optional<std::vector<GeneratorCombinationData>> list;
    if (!ReadStored(key, list, errors)) return false;
    bool ok = true;
    if (list)
        for (std::size_t i = 0; i < list->size(); ++i)
            for (EElement element : (*list)[i].elements) ok = CheckElement(key, i, element, errors) && ok;
    return ok;
}

}  // namespace

ElementPreview::Deal ElementPreview::DealLevel(int level, std::string scene, ElementDealer& dealer) {
    Deal deal;
    deal.level = level;
    deal.scene = std::move(scene);
    dealer.LevelElementsData();
    deal.pair = dealer.GetElementsOrderedByLayer(dealer.TargetElements());
    dealer.GetElementsOrderedByLayer(dealer.BossElements());
    deal.run = dealer.LevelElementsData();
    deal.boss = dealer.BossElementsData();
    return deal;
}

std::string ElementPreview::ToJson(const Deal& deal) {
    Json out;
    out["level"] = deal.level;
    out["scene"] = deal.scene;
    out["run"] = Slots(deal.run);
    out["boss"] = Slots(deal.boss);
    Json pair = Json::array();
    for (EElement element : deal.pair) pair.push_back(std::string(ElementNames::Name(element)));
    out["pair"] = std::move(pair);
    return out.dump();
}

bool ElementPreview::CheckSave(std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    std::optional<int> level;
    if (ReadStored("level", level, errors) && level && *level < 1)
        errors.push_back("stored value 'level' is " + std::to_string(*level) + "; levels start at 1");
    std::optional<std::vector<PlayerData::ItemSaveData>> inventory;
    ReadStored("Inventory", inventory, errors);
    for (const char* key :
         {"GeneratorOpenedItems", "GeneratorUsedItems", "BossGeneratorOpenedItems", "BossGeneratorUsedItems"})
        CheckHistory(key, errors);
    for (const char* key : {"GeneratorCombinationItems", "BossGeneratorCombinationItems"})
        CheckCombinations(key, errors);
    return errors.size() == before;
}
