#pragma once
#include <string>

#include "common/ItemType.h"
#include "inventory/ItemData.h"
#include "platform/render/Sprite.h"

// One category of the catalogue. Its default items are never won; its other items are won one
// after the other, in list order, through the category's stored pointer.
class ItemsStack {
public:
    std::string itemName;  // the category's tab title
    ItemType itemType = ItemType::Elements;
    std::shared_ptr<engine::Sprite> icon;
    ItemList defaultItemsData;
    ItemList itemsData;

    // A new list: the default items, then the ones that are won.
    ItemList AllItemsData() const;
};
