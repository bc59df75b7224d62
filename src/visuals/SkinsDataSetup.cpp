#include "visuals/SkinsDataSetup.h"

bool SkinsDataSetup::TryGetSkin(ESkin skin, std::shared_ptr<const SkinSetup>& skinSetup) const {
    if (!_isListBuilt) {
        // A kind listed twice keeps its first entry; the content loader refuses such a file anyway.
        for (const auto& setup : skins)
            if (setup) _skinsList.emplace(setup->Skin(), setup);
        _isListBuilt = true;
    }
    auto it = _skinsList.find(skin);
    if (it == _skinsList.end()) {
        skinSetup.reset();
        return false;
    }
    skinSetup = it->second;
    return true;
}
