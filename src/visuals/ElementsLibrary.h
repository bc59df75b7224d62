#pragma once
#include <memory>
#include <vector>

#include "common/EElement.h"
#include "common/SceneSingleton.h"
#include "visuals/CharLayerPreset.h"
#include "visuals/ElementData.h"
#include "visuals/ElementsDataSetup.h"

// The level's element catalogue: every look-up of an element's looks goes through this instance.
class ElementsLibrary : public SceneSingleton<ElementsLibrary> {
public:
    std::shared_ptr<const ElementsDataSetup> elementsDataSetup;

    // False without a catalogue or without an entry for the kind.
    bool TryGetElementSetup(EElement element, ElementData& elementData) const;
    // The layer presets of all the elements, the i-th for the i-th element, or none at all (an
    // empty list and false) when any one is missing.
    bool TryGetElementSetup(const std::vector<EElement>& elements,
                            std::vector<std::shared_ptr<const CharLayerPreset>>& elementsData) const;
};
