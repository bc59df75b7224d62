#pragma once
#include <memory>

#include "common/SceneSingleton.h"
#include "visuals/SkinsDataSetup.h"

// The level's skin catalogue, reached class-wide so a character need not hold it.
class SkinsLibrary : public SceneSingleton<SkinsLibrary> {
public:
    std::shared_ptr<const SkinsDataSetup> skinsDataSetup;

    // False when the scene has no library, the library no catalogue, or the kind no setup.
    static bool TryGetSkin(ESkin skin, std::shared_ptr<const SkinSetup>& skinSetup);
};
