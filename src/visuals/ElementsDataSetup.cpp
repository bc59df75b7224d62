/*
 * Looks a kind up in a map and copies its entry out to the caller.
 */
#include "visuals/ElementsDataSetup.h"

bool ElementsDataSetup::TryGetElementSetup(EElement element, ElementData& elementData) const {
    if (!_isBuilt) {
        for (const auto& setup : characterElementsSetup)
            if (setup) _datas.try_emplace(setup->element, *setup);
        _isBuilt = true;
    }
    auto it = _datas.find(element);
    if (it == _datas.end()) {
        // Resets the caller's data, so a reused variable keeps nothing from an earlier look-up.
        elementData = ElementData();
        return false;
    }
    elementData = it->second;
    return true;
}
