/*
 * Hands a skin lookup to the scene's catalogue, clearing the result first so a failed call leaves
 * it null.
 */
#include "visuals/SkinsLibrary.h"

bool SkinsLibrary::TryGetSkin(ESkin skin, std::shared_ptr<const SkinSetup>& skinSetup) {
    skinSetup.reset();
    SkinsLibrary* library = Instance();
    if (!library || !library->skinsDataSetup) return false;
    return library->skinsDataSetup->TryGetSkin(skin, skinSetup);
}
