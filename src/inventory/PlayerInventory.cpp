/*
 * Keeps ownership in two places that must agree: `items`, used in play, and the stored records,
 * which also hold the selected, equipped and locked flags. Set-up first grants the starter pack,
 * so that its records exist, and then rebuilds `items` from the records in catalogue order. Later
 * additions put the item in both places, settle the selection and save; selecting and unlocking
 * change only flags in the records.
 */
#include "inventory/PlayerInventory.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "persistence/PlayerData.h"
#include "platform/content/InputLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using Record = PlayerData::ItemSaveData;
using Records = std::vector<Record>;

// Kept with the engine's state, so listeners stay attached when one inventory is replaced by
// another in the same engine.
struct Events {
    engine::Signal<PlayerInventory> selected;
    engine::Signal<PlayerInventory, std::string> added;
};
Events& TheEvents() { return engine::Engine::Current().State<Events>(); }

const Records& Stored() { return PlayerData::Instance().inventory.Value(); }

// The holder hands its value out read-only: records change through a copy put back in.
template <class F>
void ChangeStored(F&& change) {
    // The change is held but not saved: callers follow with StoreInventory. `change` gets a copy,
    // so a record found earlier through Stored() must be looked up again in the list it is given.
    PlayerPrefsData<Records>& holder = PlayerData::Instance().inventory;
    Records records = holder.Value();
    change(records);
    holder.SetValue(std::move(records));
}

// A hand-edited save may name any number of unknown items: the log names the first few.
constexpr int kNamedUnknown = 8;

const Record* FindRecord(const Records& records, const std::string& id) {
    const auto it =
        std::find_if(records.begin(), records.end(), [&id](const Record& r) { return r.id == id; });
    return it == records.end() ? nullptr : &*it;
}
Record* FindRecord(Records& records, const std::string& id) {
    const auto it =
        std::find_if(records.begin(), records.end(), [&id](const Record& r) { return r.id == id; });
    return it == records.end() ? nullptr : &*it;
}

}  // namespace

engine::Signal<PlayerInventory>& PlayerInventory::OnItemSelected() { return TheEvents().selected; }
engine::Signal<PlayerInventory, std::string>& PlayerInventory::OnItemAdded() { return TheEvents().added; }

void PlayerInventory::Setup() {
    items.clear();
    SetStarterPackItems();
    SetInventoryItems();
}

void PlayerInventory::SetStarterPackItems() {
    // On later starts these items have records already and are passed over, so isDefaultSelected
    // does not undo the player's own choice.
    for (const auto& item : starterPack.items) AddItemToInventory(item, false);
    StoreInventory();
}

void PlayerInventory::SetInventoryItems() {
    items.clear();
    const ItemList catalogue = ItemsManager::Instance().GetAllItems();
    const Records& stored = Stored();
    std::unordered_set<std::string> listed;
    for (const auto& item : catalogue) {
        if (!item) continue;
        listed.insert(item->id);
        if (FindRecord(stored, item->id)) items.push_back(item);
    }
    // A record of an item this build does not list (a later version's, or a hand edit) stays
    // stored, so nothing is lost should the item come back; it is only left out of play.
    int unknown = 0;
    for (const Record& record : stored) {
        // The count rises only for records not listed, and goes on past the limit: with 11
        // unknown, 8 are named and the closing line reports 3 more.
        if (listed.count(record.id) || ++unknown > kNamedUnknown) continue;
        engine::Log::Error("stored inventory: the item '" + engine::InputLimits::Excerpt(record.id) +
                           "' is not in the catalogue; it stays in the save but is not owned in play");
    }
    if (unknown > kNamedUnknown)
        engine::Log::Error("stored inventory: " + std::to_string(unknown - kNamedUnknown) +
                           " more items are not in the catalogue");
}

void PlayerInventory::StoreInventory() { PlayerData::Instance().inventory.Save(); }

void PlayerInventory::AddItemToInventory(const std::shared_ptr<ItemData>& item, bool /*isSelected*/) {
    // Only an exhausted pointer gives nothing, and granting from one is the caller's slip.
    if (!item || FindRecord(Stored(), item->id)) return;
    // The item has to be in `items` and have a record before SelectItemByType runs, which walks
    // `items` and flags the records it finds.
    items.push_back(item);
    ChangeStored([&](Records& records) {
        records.push_back({item->id, false, false, false, item->itemType});
    });
    if (item->isDefaultSelected) SelectItemByType(*item);
    StoreInventory();
    OnItemAdded().Invoke(item->id);
}

void PlayerInventory::AddSkinToInventory(const std::shared_ptr<ItemData>& item, bool isRewarded,
                                         bool isSelected, bool isEquipped) {
    if (!item || FindRecord(Stored(), item->id)) return;
    items.push_back(item);
    ChangeStored([&](Records& records) {
        records.push_back({item->id, isSelected, isEquipped, isRewarded, item->itemType});
    });
    // The new record has its flag already; this takes the flag from the other owned items of its
    // type and tells the listeners.
    if (isSelected) SelectItemByType(*item);
    StoreInventory();
}

void PlayerInventory::AddElementOnPoint() {
    ItemsManager& catalogue = ItemsManager::Instance();
    AddItemToInventory(catalogue.GetItemOnPointer(ItemType::Elements), false);
    catalogue.MovePointer(ItemType::Elements, 1);
}

void PlayerInventory::AddSkinOnPoint(bool isRewarded) {
    ItemsManager& catalogue = ItemsManager::Instance();
    // With isRewarded true the record is locked, unselected and unequipped; with false it is the
    // reverse in all three.
    AddSkinToInventory(catalogue.GetItemOnPointer(ItemType::Skins), isRewarded, !isRewarded, !isRewarded);
    catalogue.MovePointer(ItemType::Skins, 1);
}

void PlayerInventory::SelectItemByType(const ItemData& item) {
    ChangeStored([&](Records& records) {
        for (const auto& owned : items) {
            if (owned->itemType != item.itemType) continue;
            // Writes false as well as true: with A selected and B chosen, A is cleared in the same
            // pass that sets B.
            if (Record* record = FindRecord(records, owned->id)) record->isSelected = owned->id == item.id;
        }
    });
    // The records are changed by now, so a listener that asks for the selected item gets the new
    // one.
    OnItemSelected().Invoke();
    StoreInventory();
}

void PlayerInventory::UnlockItem(const ItemData& item) {
    const Record* record = FindRecord(Stored(), item.id);
    if (!record || !record->isRewarded) return;
    // The lookup cannot fail here: the copy holds the record just found in the original.
    ChangeStored([&](Records& records) { FindRecord(records, item.id)->isRewarded = false; });
    StoreInventory();
}

std::shared_ptr<ItemData> PlayerInventory::GetSelectedItemByType(ItemType itemType) const {
    std::shared_ptr<ItemData> selected;
    const Records& stored = Stored();
    for (const auto& item : ItemsManager::Instance().GetItemsByType(itemType)) {
        const Record* record = item ? FindRecord(stored, item->id) : nullptr;
        if (record && record->isSelected) selected = item;
    }
    return selected;
}

std::vector<ESkin> PlayerInventory::GetAllSkins() const {
    std::vector<ESkin> skins;
    // The cast gives null for items of other kinds, which are left out.
    for (const auto& item : items)
        if (const auto* skin = dynamic_cast<const ItemDataSkins*>(item.get())) skins.push_back(skin->Skin());
    return skins;
}
