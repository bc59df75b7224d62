/*
 * Hands out each category's items one at a time, by a position kept in the player data and not in
 * the catalogue. Set-up sees that every category has a position record; granting then reads the
 * item at that position, passes it to the inventory and moves the position on. Positions change by
 * copying the record list, altering the copy, putting it back and saving.
 */
#include "inventory/ItemsManager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace {

// The manager made last; it belongs to the running engine, so a new engine starts without one.
struct LastMade {
    engine::Ref<ItemsManager> manager;
};

using CategoryRecords = std::vector<PlayerData::ItemsCategoryData>;

// The pointer leads into `records` and holds only until that list is changed or destroyed.
const PlayerData::ItemsCategoryData* FindRecord(const CategoryRecords& records, ItemType type) {
    const auto it =
        std::find_if(records.begin(), records.end(),
                     [type](const PlayerData::ItemsCategoryData& r) { return r.itemType == type; });
    return it == records.end() ? nullptr : &*it;
}

}  // namespace

ItemsManager::ItemsManager() { engine::Engine::Current().State<LastMade>().manager.Reset(this); }

ItemsManager& ItemsManager::Instance() {
    if (ItemsManager* last = engine::Engine::Current().State<LastMade>().manager.get()) return *last;
    // The base is named because this Instance() hides the base's: without the name it would call
    // itself without end.
    return Singleton<ItemsManager>::Instance();
}

void ItemsManager::Setup() { SetUpCategoriesData(); }

void ItemsManager::SetupItems() { Setup(); }

void ItemsManager::SetUpCategoriesData() {
    PlayerData& data = PlayerData::Instance();
    CategoryRecords records = data.itemsCategoriesData.Value();
    // With Elements stored at 3 and Skins new, Elements stays at 3 and Skins gets 0. Two
    // categories of one type share a record, as the second finds the one just added.
    for (const ItemsStack& category : itemsCategories)
        if (!FindRecord(records, category.itemType)) records.push_back({category.itemType, 0});
    data.itemsCategoriesData.SetValue(std::move(records));
    data.itemsCategoriesData.Save();
}

const ItemsStack* ItemsManager::FindCategory(ItemType itemType) const {
    const auto it = std::find_if(itemsCategories.begin(), itemsCategories.end(),
                                 [itemType](const ItemsStack& c) { return c.itemType == itemType; });
    return it == itemsCategories.end() ? nullptr : &*it;
}

std::shared_ptr<ItemData> ItemsManager::GetItemOnPointer(ItemType itemType) const {
    const ItemsStack* category = FindCategory(itemType);
    if (!category) return nullptr;
    // A category without a record (the data was reset since set-up) has won nothing yet.
    const PlayerData::ItemsCategoryData* record =
        FindRecord(PlayerData::Instance().itemsCategoriesData.Value(), itemType);
    const int position = record ? record->pointerPosition : 0;
    // A list of three gives its items at 0, 1 and 2 and null at 3; a negative step can bring the
    // position below 0, which gives null too.
    if (position < 0 || static_cast<std::size_t>(position) >= category->itemsData.size()) return nullptr;
    return category->itemsData[static_cast<std::size_t>(position)];
}

void ItemsManager::MovePointer(ItemType itemType, int step) {
    if (!FindCategory(itemType)) return;
    PlayerData& data = PlayerData::Instance();
    CategoryRecords records = data.itemsCategoriesData.Value();
    auto it =
        std::find_if(records.begin(), records.end(),
                     [itemType](const PlayerData::ItemsCategoryData& r) { return r.itemType == itemType; });
    // A missing record counts from 0, so a step of 1 stores 1. The iterator is taken from insert
    // because growing the vector makes the old one invalid.
    if (it == records.end()) it = records.insert(records.end(), {itemType, 0});
    // Held at the ends of int, so no number of moves wraps an exhausted category back to its start.
    const long long moved = static_cast<long long>(it->pointerPosition) + step;
    it->pointerPosition = static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX));
    data.itemsCategoriesData.SetValue(std::move(records));
    data.itemsCategoriesData.Save();
}

ItemList ItemsManager::GetItemsByType(ItemType itemType) const {
    const ItemsStack* category = FindCategory(itemType);
    return category ? category->AllItemsData() : ItemList{};
}

ItemList ItemsManager::GetAllItems() const {
    ItemList all;
    for (const ItemsStack& category : itemsCategories) {
        // Kept in a variable because each call builds a new list, and begin and end must come from
        // the same one.
        ItemList items = category.AllItemsData();
        all.insert(all.end(), items.begin(), items.end());
    }
    return all;
}

std::vector<std::shared_ptr<engine::Sprite>> ItemsManager::GetAllCategoriesIcons() const {
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    icons.reserve(itemsCategories.size());
    for (const ItemsStack& category : itemsCategories) icons.push_back(category.icon);
    return icons;
}

std::string ItemsManager::GetCategoriesName(ItemType type) const {
    std::string name;
    for (const ItemsStack& category : itemsCategories)
        if (category.itemType == type) name = category.itemName;
    return name;
}

void ItemsManager::AddItem(ItemType type, bool /*isSelected*/) {
    // Listeners of OnItemAdded run inside this call, while the pointer is still on the item being
    // granted. The pointer moves next even when the item was already owned, so a repeat cannot
    // hold the category up.
    PlayerInventory::Instance().AddItemToInventory(GetItemOnPointer(type), false);
    MovePointer(type, 1);
}

void ItemsManager::TestAddItem() {
    AddItem(testType, false);
    std::string line = "Items:";
    for (const auto& item : PlayerInventory::Instance().items) line += " " + item->itemName + ",";
    engine::Log::Info(line);
}

void ItemsManager::TestSkipItem() { MovePointer(testType, 1); }
