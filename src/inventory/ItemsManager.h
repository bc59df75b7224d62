#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/ItemType.h"
#include "common/Singleton.h"
#include "inventory/ItemData.h"
#include "inventory/ItemsStack.h"
#include "platform/render/Sprite.h"

// The item catalogue: one category per item type, each with a stored pointer to the next item the
// player will win in it. Wins are strictly in order: a reward grants the item under the pointer and
// moves the pointer on by one. The catalogue itself never changes; only the pointers do, and they
// live in the player data.
class ItemsManager : public Singleton<ItemsManager> {
public:
    ItemsManager();

    // The manager made last that still exists: every caller goes through this one. With none, one
    // is found or made as for any other manager.
    static ItemsManager& Instance();

    // Design data: the categories, in tab order.
    std::vector<ItemsStack> itemsCategories;
    ItemType testType = ItemType::Elements;  // where the test operations act

    // Builds the pointer records again (new categories get one at 0; existing ones are kept).
    void SetupItems();

    // The next item to be won in that category; null when the category is missing or exhausted.
    std::shared_ptr<ItemData> GetItemOnPointer(ItemType itemType) const;
    // Moves the category's pointer by `step` and stores it; unclamped, so a category once past its
    // end stays exhausted. A type without a category changes and stores nothing.
    void MovePointer(ItemType itemType, int step);

    // Fresh lists the caller may keep: default items first, then those that are won.
    ItemList GetItemsByType(ItemType itemType) const;
    ItemList GetAllItems() const;
    std::vector<std::shared_ptr<engine::Sprite>> GetAllCategoriesIcons() const;
    // The name of the last category of that type; empty without one.
    std::string GetCategoriesName(ItemType type) const;

    // Grants the item on the pointer and moves the pointer; `isSelected` changes nothing.
    void AddItem(ItemType type, bool isSelected);
    void TestAddItem();
    void TestSkipItem();

protected:
    void Setup() override;

private:
    void SetUpCategoriesData();
    const ItemsStack* FindCategory(ItemType itemType) const;
};
