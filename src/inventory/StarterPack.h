#pragma once
#include "inventory/ItemsStack.h"

// What every player owns from the first start.
class StarterPack {
public:
    ItemList items;
};
