/*
 * Passes look-ups on to the catalogue; the list form asks the single form once per element and
 * collects the presets.
 */
#include "visuals/ElementsLibrary.h"

bool ElementsLibrary::TryGetElementSetup(EElement element, ElementData& elementData) const {
    if (!elementsDataSetup) {
        elementData = ElementData();
        return false;
    }
    return elementsDataSetup->TryGetElementSetup(element, elementData);
}

bool ElementsLibrary::TryGetElementSetup(
    const std::vector<EElement>& elements,
    std::vector<std::shared_ptr<const CharLayerPreset>>& elementsData) const {
    std::vector<std::shared_ptr<const CharLayerPreset>> presets;
    presets.reserve(elements.size());
    ElementData data;
    // An unknown kind adds nothing: three elements with one unknown give two presets, failing the
    // size check. An entry with a null preset still counts as found.
    for (EElement element : elements)
        if (TryGetElementSetup(element, data)) presets.push_back(data.characterPreset);
    // Callers pair the i-th preset with the i-th element, so a gap anywhere spoils them all.
    if (presets.size() != elements.size()) {
        elementsData.clear();
        return false;
    }
    elementsData = std::move(presets);
    return true;
}
