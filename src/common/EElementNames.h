#pragma once
#include <array>
#include <utility>

#include "common/EElement.h"

// The fifteen element kinds as design data, saves and the designer's tools spell them, in the
// enumeration's order from Fire. `None` is not among them: each reader says whether it takes it.
inline constexpr std::array<std::pair<EElement, const char*>, 15> kElementNames{{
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
