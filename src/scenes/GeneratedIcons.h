#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "elements/EElement.h"
#include "render/Sprite.h"
#include "visuals/ESkin.h"

// The icons of the fifteen elements and six skins, generated on first use into one shared atlas:
// each a badge in its own colour with its own white glyph.
class GeneratedIcons {
public:
    // Null for EElement::None or a value outside the enumeration.
    static std::shared_ptr<engine::Sprite> Element(EElement element);
    static std::shared_ptr<engine::Sprite> Skin(ESkin skin);
    // The element's colour, also used for its pickups and effects (grey for None).
    static glm::vec4 ElementColor(EElement element);
};
