#pragma once
#include "inventory/ItemData.h"

// An item with nothing of its own, for test data.
class ItemTest : public ItemData {};
