/*
 * Joins a category's two lists into a new one, sharing the items themselves.
 */
#include "inventory/ItemsStack.h"

ItemList ItemsStack::AllItemsData() const {
    ItemList all;
    all.reserve(defaultItemsData.size() + itemsData.size());
    all.insert(all.end(), defaultItemsData.begin(), defaultItemsData.end());
    all.insert(all.end(), itemsData.begin(), itemsData.end());
    return all;
}
