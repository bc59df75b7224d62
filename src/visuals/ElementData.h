#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "common/EElement.h"
#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"
#include "visuals/CharLayerPreset.h"
#include "visuals/ElementSetup.h"

// An element's catalogue entry as the game reads it: the setup's fields, sharing what they point
// to with the setup.
class ElementData {
public:
    ElementData() = default;
    explicit ElementData(const ElementSetup& elementSetup)
        : element(elementSetup.element),
          characterPreset(elementSetup.characterPreset),
          elementTemplate(elementSetup.elementTemplate),
          elementHudIcon(elementSetup.elementHudIcon),
          hudColor(elementSetup.hudColor),
          applyParticles(elementSetup.applyParticles) {}

    EElement element = EElement::None;
    std::shared_ptr<const CharLayerPreset> characterPreset;
    engine::Prefab elementTemplate;
    std::shared_ptr<engine::Sprite> elementHudIcon;
    glm::vec4 hudColor{1.f};
    engine::Prefab applyParticles;
};
