#pragma once
#include "common/EElement.h"
#include "inventory/ItemData.h"

// An element the player can own: owned elements are the ones the levels offer.
class ItemDataElements : public ItemData {
public:
    EElement elementType = EElement::Fire;
    EElement ElementType() const { return elementType; }
};
