#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/EElement.h"
#include "visuals/ELayerType.h"

// The names design data and the designer's tools write elements and layer kinds by.
class ElementNames {
public:
    static std::string_view Name(EElement element);  // "Fire"; "None"; "unknown" outside the list
    static std::optional<EElement> Parse(std::string_view name);
    static bool IsValid(EElement element);  // one of the listed kinds, None included
    static std::string_view Name(ELayerType layer);
    static std::optional<ELayerType> ParseLayer(std::string_view name);
};
