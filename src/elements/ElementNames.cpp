#include "elements/ElementNames.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<EElement, std::string_view>, 16> kElements{{
    {EElement::None, "None"},
    {EElement::Fire, "Fire"},
    {EElement::Stone, "Stone"},
    {EElement::Ice, "Ice"},
    {EElement::Lightning, "Lightning"},
    {EElement::Void, "Void"},
    {EElement::Light, "Light"},
    {EElement::Death, "Death"},
    {EElement::Life, "Life"},
    {EElement::Cancel, "Cancel"},
    {EElement::Venom, "Venom"},
    {EElement::Poison, "Poison"},
    {EElement::Mechanical, "Mechanical"},
    {EElement::Wood, "Wood"},
    {EElement::Mercury, "Mercury"},
    {EElement::Energy, "Energy"},
}};

constexpr std::array<std::pair<ELayerType, std::string_view>, 2> kLayers{{
    {ELayerType::Light, "Light"},
    {ELayerType::Lit, "Lit"},
}};

}  // namespace

std::string_view ElementNames::Name(EElement element) {
    for (const auto& [e, name] : kElements)
        if (e == element) return name;
    return "unknown";
}

std::optional<EElement> ElementNames::Parse(std::string_view name) {
    for (const auto& [e, n] : kElements)
        if (n == name) return e;
    return std::nullopt;
}

bool ElementNames::IsValid(EElement element) {
    for (const auto& [e, name] : kElements)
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
