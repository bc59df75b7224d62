#pragma once
#include "common/ESkin.h"
#include "inventory/ItemData.h"

// A skin the hero can wear.
class ItemDataSkins : public ItemData {
public:
    bool isEquipped = false;  // in memory only: set when the skin is put on
    bool isRewarded = false;
    ESkin skin = ESkin::Hero;
    ESkin Skin() const { return skin; }

    // Puts the skin on the level's hero, when there is one.
    void Equped();
};
