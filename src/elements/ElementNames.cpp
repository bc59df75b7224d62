/*
 * Translates elements and layer kinds to their written names and back by walking small tables from
 * the front. Elements use the shared kElementNames table, with None answered before it is
 * searched; layer kinds use the table here.
 */
#include "elements/ElementNames.h"

#include <array>
#include <utility>

#include "common/EElementNames.h"

namespace {

// ParseLayer and the layer overload of Name both read this table, so one entry serves both
// directions. The size is spelled out and must grow with the entries.
constexpr std::array<std::pair<ELayerType, std::string_view>, 2> kLayers{{
    {ELayerType::Light, "Light"},
    {ELayerType::Lit, "Lit"},
}};

}  // namespace

std::string_view ElementNames::Name(EElement element) {
    if (element == EElement::None) return "None";
    for (const auto& [e, name] : kElementNames)
        if (e == element) return name;
    return "unknown";
}

std::optional<EElement> ElementNames::Parse(std::string_view name) {
    if (name == "None") return EElement::None;
    // The match is exact, including case, and a miss gives nullopt rather than None, so callers
    // can tell a bad name from a written "None".
    for (const auto& [e, n] : kElementNames)
        if (n == name) return e;
    return std::nullopt;
}

bool ElementNames::IsValid(EElement element) {
    if (element == EElement::None) return true;
    for (const auto& [e, name] : kElementNames)
        if (e == element) return true;
    return false;
}

std::string_view ElementNames::Name(ELayerType layer) {
    for (const auto& [l, name] : kLayers)
        if (l == layer) return name;
    return "unknown";
}

std::optional<ELayerType> ElementNames::ParseLayer(std::string_view name) {
    for (const auto& [l, n] : kLayers)
        if (n == name) return l;
    return std::nullopt;
}
