/*
 * Builds the preview body on the first request, with empty element and amount lists, and swaps its
 * skin on later ones.
 */
#include "visuals/CharSkinView.h"

void CharSkinView::ShowSkin(ESkin skin) {
    CharVisualManager* manager = charVisualManager.get();
    if (!manager) return;
    if (!_isInitiated) {
        manager->Initiate(skin, std::make_shared<const std::vector<EElement>>(),
                          std::make_shared<std::vector<float>>());
        _isInitiated = true;
        return;
    }
    manager->ReloadSkin(skin);
}
