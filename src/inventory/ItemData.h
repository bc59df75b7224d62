#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/ItemType.h"
#include "platform/render/Sprite.h"

// One collectible of the catalogue. Items are design data: the game reads them and never changes
// them, except a skin's in-memory equipped mark. Ownership is kept apart, per id, by the inventory.
class ItemData {
public:
    virtual ~ItemData() = default;

    std::string id;  // unique over the whole catalogue; saves refer to the item by it
    ItemType itemType = ItemType::Elements;
    std::string itemName;  // shown in upper case on the new-item panels
    std::shared_ptr<engine::Sprite> icon;
    std::shared_ptr<engine::Sprite> iconOutlined;  // the inventory cells' look
    // Owning the item makes it the selected one of its category at once.
    bool isDefaultSelected = false;
};

using ItemList = std::vector<std::shared_ptr<ItemData>>;
