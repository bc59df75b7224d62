#pragma once
#include <map>
#include <memory>
#include <vector>

#include "common/ESkin.h"
#include "visuals/SkinSetup.h"

// The skin catalogue: one setup per skin kind at most.
class SkinsDataSetup {
public:
    std::vector<std::shared_ptr<const SkinSetup>> skins;

    // The lookup table is made from `skins` on first use, so edit `skins` before looking up.
    bool TryGetSkin(ESkin skin, std::shared_ptr<const SkinSetup>& skinSetup) const;

private:
    mutable std::map<ESkin, std::shared_ptr<const SkinSetup>> _skinsList;
    mutable bool _isListBuilt = false;
};
