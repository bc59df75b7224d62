#pragma once
#include <map>
#include <memory>
#include <vector>

#include "common/EElement.h"
#include "visuals/ElementData.h"
#include "visuals/ElementSetup.h"

// The element catalogue, in the order the designer listed it.
class ElementsDataSetup {
public:
    std::vector<std::shared_ptr<const ElementSetup>> characterElementsSetup;

    // The table is made from the list at the first look-up and never again, so fill the list
    // before asking. A kind listed twice keeps its first entry.
    bool TryGetElementSetup(EElement element, ElementData& elementData) const;

private:
    mutable std::map<EElement, ElementData> _datas;
    mutable bool _isBuilt = false;
};
