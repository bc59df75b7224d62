/*
 * Hands the skin to HeroSlot, then marks it equipped unconditionally.
 */
#include "inventory/ItemDataSkins.h"

#include "common/HeroSlot.h"

void ItemDataSkins::Equped() {
    HeroSlot::SetNewSkin(skin);
    isEquipped = true;
}
