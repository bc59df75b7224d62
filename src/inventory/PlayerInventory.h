#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/ESkin.h"
#include "common/ItemType.h"
#include "common/Singleton.h"
#include "inventory/ItemData.h"
#include "inventory/StarterPack.h"
#include "platform/core/Signal.h"

// What the player owns of the catalogue, which item of each category is selected, and which owned
// skins are still locked behind a rewarded advert. Everything it knows is the stored inventory of
// the player data (one record per owned item, found by id), rebuilt from there at set-up; every
// change is stored at once. Ownership only grows.
class PlayerInventory : public Singleton<PlayerInventory> {
public:
    StarterPack starterPack;  // design data
    // The owned items: in catalogue order from set-up, then in the order they are won.
    ItemList items;

    // Raised after every selection change, and after an item is added by AddItemToInventory with
    // its id. They belong to the engine, not to one inventory.
    static engine::Signal<PlayerInventory>& OnItemSelected();
    static engine::Signal<PlayerInventory, std::string>& OnItemAdded();

    // Owns `item`; nothing happens when it is owned already (or null). `isSelected` changes nothing:
    // the item's own isDefaultSelected decides.
    void AddItemToInventory(const std::shared_ptr<ItemData>& item, bool isSelected);
    // Owns a skin with the given flags, selected when `isSelected`; raises no OnItemAdded.
    void AddSkinToInventory(const std::shared_ptr<ItemData>& item, bool isRewarded, bool isSelected,
                            bool isEquipped);
    // Own what lies on the catalogue's pointer, then move that pointer on (also when it was owned).
    void AddElementOnPoint();
    // Taken with the advert (not isRewarded) the skin is selected and worn at once; claimed without
    // it, owned but locked.
    void AddSkinOnPoint(bool isRewarded);

    // Makes `item` the one selected item of its category. An item not owned leaves the category
    // without a selection.
    void SelectItemByType(const ItemData& item);
    // Clears the lock of an owned, locked skin; anything else changes and stores nothing.
    void UnlockItem(const ItemData& item);

    // The selected item of the category (the later one in catalogue order should two records say
    // so), or null.
    std::shared_ptr<ItemData> GetSelectedItemByType(ItemType itemType) const;
    // The skin of every owned skin item, in `items` order.
    std::vector<ESkin> GetAllSkins() const;

protected:
    void Setup() override;

private:
    void SetStarterPackItems();
    void SetInventoryItems();
    void StoreInventory();
};
