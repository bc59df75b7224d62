#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "common/EElement.h"
#include "common/ESkin.h"
#include "platform/render/Sprite.h"

// The icons of the fifteen elements and six skins, generated on first use into one shared atlas:
// each a badge in its own colour with its own white glyph, and an outlined variant of each (the
// rim and the glyph over nothing) for the inventory's cells.
class GeneratedIcons {
public:
    // Null for EElement::None or a value outside the enumeration.
    static std::shared_ptr<engine::Sprite> Element(EElement element);
    static std::shared_ptr<engine::Sprite> Skin(ESkin skin);
    static std::shared_ptr<engine::Sprite> ElementOutlined(EElement element);
    static std::shared_ptr<engine::Sprite> SkinOutlined(ESkin skin);
    // The element's colour, also used for its pickups and effects (grey for None).
    static glm::vec4 ElementColor(EElement element);
};
