/*
 * Builds item catalogues in code and installs them for inventory tests. Items are made as shared
 * pointers, grouped into one stack per category and handed with a starter list to the items
 * factory, after which the inventory is reached through its singleton. The ready-made catalogue
 * keeps its own pointer to each item, so a test can still name an item once the stacks have been
 * moved away.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/EElement.h"
#include "common/ESkin.h"
#include "inventory/ItemDataElements.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "inventory/ItemsStack.h"
#include "inventory/PlayerInventory.h"
#include "scenes/ItemsFactory.h"

namespace inventorytest {

inline std::shared_ptr<ItemData> Element(std::string id, EElement element, bool isDefaultSelected = false) {
    auto item = std::make_shared<ItemDataElements>();
    item->id = std::move(id);
    item->itemType = ItemType::Elements;
    // Reads item->id because the parameter was moved from above; name and id are therefore equal,
    // both "ice" for example.
    item->itemName = item->id;
    item->elementType = element;
    item->isDefaultSelected = isDefaultSelected;
    return item;
}

inline std::shared_ptr<ItemData> Skin(std::string id, ESkin skin, bool isDefaultSelected = false) {
    auto item = std::make_shared<ItemDataSkins>();
    item->id = std::move(id);
    item->itemType = ItemType::Skins;
    item->itemName = item->id;
    item->skin = skin;
    item->isDefaultSelected = isDefaultSelected;
    return item;
}

inline ItemsStack Category(ItemType type, ItemList defaults, ItemList won, std::string name = {}) {
    ItemsStack stack;
    // An empty name falls back on the type: Skins gives "Skins" and any other type gives
    // "Elements".
    stack.itemName = name.empty() ? (type == ItemType::Skins ? "Skins" : "Elements") : std::move(name);
    stack.itemType = type;
    stack.defaultItemsData = std::move(defaults);
    stack.itemsData = std::move(won);
    return stack;
}

// A small catalogue: Fire and Stone are never won, then Ice, Light, Void in winning order; the
// Hero skin is never won and selected when owned, then Shark and Pig.
struct SmallCatalogue {
    std::shared_ptr<ItemData> fire = Element("fire", EElement::Fire);
    std::shared_ptr<ItemData> stone = Element("stone", EElement::Stone);
    std::shared_ptr<ItemData> ice = Element("ice", EElement::Ice);
    std::shared_ptr<ItemData> light = Element("light", EElement::Light);
    std::shared_ptr<ItemData> voidItem = Element("void", EElement::Void);
    std::shared_ptr<ItemData> hero = Skin("hero", ESkin::Hero, true);
    std::shared_ptr<ItemData> shark = Skin("shark", ESkin::Shark);
    std::shared_ptr<ItemData> pig = Skin("pig", ESkin::Pig);

    // Each call makes new stacks around the same item objects, so a change to an item shows
    // through all of them.
    std::vector<ItemsStack> Categories() const {
        return {Category(ItemType::Elements, {fire, stone}, {ice, light, voidItem}),
                Category(ItemType::Skins, {hero}, {shark, pig})};
    }
    // The same three objects that Categories() lists as defaults; a new default has to be added in
    // both places to keep them matching.
    ItemList Starter() const { return {fire, stone, hero}; }
};

// Places the catalogue and the inventory as the persistent scene does, and hands back the inventory.
inline PlayerInventory& Place(std::vector<ItemsStack> categories, ItemList starter) {
    ItemsFactory::Catalogue catalogue;
    catalogue.categories = std::move(categories);
    catalogue.starterPack.items = std::move(starter);
    // Uses up the local catalogue, and runs before Instance() so that the inventory is fetched
    // with the catalogue already placed.
    ItemsFactory::Place(std::move(catalogue));
    return PlayerInventory::Instance();
}

inline PlayerInventory& Place(const SmallCatalogue& c) { return Place(c.Categories(), c.Starter()); }

}  // namespace inventorytest
